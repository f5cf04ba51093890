#pragma once

#include "toolkit/CharFormat.h"

#include <QDialog>

class ColourButton;
class QCheckBox;
class QFontComboBox;
class QLabel;
class QSpinBox;
class UiServices;

// The editor's font dialog: font name, size in points, the style switches bold, italic,
// underline and strikeout, and the colour of plain text, with a sample line. The switches
// are the style exactly: what is ticked is on, what is not is off.
class FontChooserDialog : public QDialog
{
    Q_OBJECT

public:
    FontChooserDialog(const CharFormat &initial, UiServices *ui, QWidget *parent = nullptr);

    CharFormat format() const;

protected:
    // The keyboard starts in the font name.
    void showEvent(QShowEvent *event) override;

private:
    void updateSample();

    QFontComboBox *m_fontCombo;
    QSpinBox *m_sizeSpin;
    QCheckBox *m_boldCheck;
    QCheckBox *m_italicCheck;
    QCheckBox *m_underlineCheck;
    QCheckBox *m_strikeOutCheck;
    ColourButton *m_colourButton;
    QLabel *m_sample;
};
