#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The vocabulary completion offers at the caret, beside the reference panel's keyword lists
// (KeywordTable): elements with a one-line description, their attributes and enumerated
// values, CSS properties and values, ASP's built-in objects, VBScript and JavaScript words.
// Constant tables; names compare without case.
namespace CompletionWords {

struct Element
{
    QString name;        // lower case
    bool isVoid = false; // has no end tag
    QString description; // one line, for the tooltip
};

// All elements, HTML 4 and HTML5 and the old ones hand-written pages still use, sorted.
const QList<Element> &elements();
const Element *element(QStringView name);

// The attributes of one element (without the global and event attributes).
QStringList attributesOf(QStringView element);
const QStringList &globalAttributes();
const QStringList &eventAttributes();
// Attributes written without a value (`checked`, `nowrap`...).
bool isBooleanAttribute(QStringView attribute);
// The values of an enumerated attribute of an element; empty when the value is free.
QStringList valuesOf(QStringView element, QStringView attribute);
// Attributes whose value is the address of a file.
bool isAddressAttribute(QStringView attribute);

const QStringList &cssProperties();
// The keywords a property takes; colours come from namedColours() where takesColour().
QStringList cssValuesOf(QStringView property);
bool takesColour(QStringView property);

struct NamedColour
{
    QString name;
    unsigned rgb; // 0xRRGGBB
};
const QList<NamedColour> &namedColours();
std::optional<unsigned> colourOf(QStringView name);

// ASP's built-in objects and, after a dot, their members.
const QStringList &aspObjects();
QStringList aspMembers(QStringView object);

const QStringList &vbscriptKeywords();
const QStringList &vbscriptFunctions();

const QStringList &javascriptKeywords();
// The members of `document` and `window`; empty for other names.
QStringList javascriptMembers(QStringView object);

} // namespace CompletionWords
