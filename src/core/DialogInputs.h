#pragma once

#include "core/ImageSnippets.h"
#include "core/SelectListSnippets.h"

#include <QString>
#include <QStringList>

// What each snippet dialog hands its builder, as one value: the texts of its fields exactly
// as typed. `pieces()` builds the dialog's snippet from it, so whatever shows a dialog's
// result (the insertion, a preview, a re-edited tag) goes through the same builder.
namespace DialogInputs {

struct HyperlinkInput
{
    QString url;
    QString title;
    QString target;
    friend bool operator==(const HyperlinkInput &, const HyperlinkInput &) = default;
};

struct EmailLinkInput
{
    QString address; // behind "mailto:"
    QString subject; // behind "?subject="
    friend bool operator==(const EmailLinkInput &, const EmailLinkInput &) = default;
};

struct AnchorInput
{
    QString name;
    friend bool operator==(const AnchorInput &, const AnchorInput &) = default;
};

using ImageInput = ImageSnippets::ImageFields;

struct FlashInput
{
    QString path;
    friend bool operator==(const FlashInput &, const FlashInput &) = default;
};

struct VideoInput
{
    QString path;
    QString width;
    QString height;
    friend bool operator==(const VideoInput &, const VideoInput &) = default;
};

struct BackgroundSoundInput
{
    QString path;
    QString loopCount;
    friend bool operator==(const BackgroundSoundInput &, const BackgroundSoundInput &) = default;
};

struct FormInput
{
    QString method;
    QString action;
    friend bool operator==(const FormInput &, const FormInput &) = default;
};

struct ButtonInput
{
    QString type;
    QString name;
    QString value;
    friend bool operator==(const ButtonInput &, const ButtonInput &) = default;
};

struct LabelInput
{
    QString text;
    friend bool operator==(const LabelInput &, const LabelInput &) = default;
};

struct TableCaptionInput
{
    QString text;
    friend bool operator==(const TableCaptionInput &, const TableCaptionInput &) = default;
};

struct StylesheetLinkInput
{
    QString path;
    friend bool operator==(const StylesheetLinkInput &, const StylesheetLinkInput &) = default;
};

struct TextFieldInput
{
    QString name;
    QString value;
    bool password = false;
    friend bool operator==(const TextFieldInput &, const TextFieldInput &) = default;
};

struct TextAreaInput
{
    QString name;
    QString width;  // cols
    QString height; // rows
    QStringList lines;
    friend bool operator==(const TextAreaInput &, const TextAreaInput &) = default;
};

struct DropDownInput
{
    QString name;
    bool multiple = false;
    QList<SelectListSnippets::Option> options;
    friend bool operator==(const DropDownInput &, const DropDownInput &) = default;
};

struct ScriptInput
{
    QString language;
    QString body; // line breaks as the document holds them
    friend bool operator==(const ScriptInput &, const ScriptInput &) = default;
};

QStringList pieces(const HyperlinkInput &input);
QStringList pieces(const EmailLinkInput &input);
QStringList pieces(const AnchorInput &input);
QStringList pieces(const ImageInput &input);
QStringList pieces(const FlashInput &input);
QStringList pieces(const VideoInput &input);
QStringList pieces(const BackgroundSoundInput &input);
QStringList pieces(const FormInput &input);
QStringList pieces(const ButtonInput &input);
QStringList pieces(const LabelInput &input);
QStringList pieces(const TableCaptionInput &input);
QStringList pieces(const StylesheetLinkInput &input);
// The single-line page inserts only with a password choice made; this builds the field for
// the choice the input holds.
QStringList pieces(const TextFieldInput &input);
QStringList pieces(const TextAreaInput &input);
QStringList pieces(const DropDownInput &input);
QStringList pieces(const ScriptInput &input);

} // namespace DialogInputs
