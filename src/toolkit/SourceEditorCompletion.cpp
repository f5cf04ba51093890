// The completion list of the editor: the engine's own list, shown and reported here so that
// the engine's messages stay in SourceEditor.
#include "toolkit/SourceEditor.h"

#include <QImage>

namespace {

// Entries are separated by a character no entry holds.
constexpr char Separator = '\x1e';
// Stands between an entry's text and the number of its image.
constexpr char ImageMark = '\x1f';

} // namespace

void SourceEditor::watchCompletion()
{
    SendScintilla(SCI_AUTOCSETSEPARATOR, long(Separator));
    SendScintilla(SCI_AUTOCSETTYPESEPARATOR, long(ImageMark));
    // Keeps the caller's order, so the index reported on a choice matches the entries passed in.
    SendScintilla(SCI_AUTOCSETORDER, long(SC_ORDER_CUSTOM));
    SendScintilla(SCI_AUTOCSETIGNORECASE, 1L);
    // The list closes by itself once no entry matches what is typed.
    SendScintilla(SCI_AUTOCSETAUTOHIDE, 1L);
    SendScintilla(SCI_AUTOCSETMAXHEIGHT, 12L);
    // Zero sets no limit: the list is as wide as its longest entry needs.
    SendScintilla(SCI_AUTOCSETMAXWIDTH, 0L);
    connect(this, qOverload<const char *, int>(&QsciScintillaBase::SCN_AUTOCSELECTION), this,
            [this](const char *, int) {
                // Must be read before the cancel below, which closes the list and loses the
                // current entry.
                const int index = int(SendScintilla(SCI_AUTOCGETCURRENT));
                // Cancelled here, the engine inserts nothing itself.
                SendScintilla(SCI_AUTOCCANCEL);
                if (index >= 0)
                    emit completionChosen(index);
            });
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, [this](int character) {
        // A QChar holds one UTF-16 unit, so characters from 0x10000 up, which need two, are not
        // reported.
        if (character > 0 && character < 0x10000)
            emit characterTyped(QChar(char16_t(character)));
    });
}

void SourceEditor::showCompletionList(qint64 prefixBytes, const QStringList &entries,
                                      const QList<int> &images)
{
    // Returns without touching a list that is already open.
    if (entries.isEmpty())
        return;
    QByteArray list;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i > 0)
            list += Separator;
        QString entry = entries[i];
        // A stray separator would split the entry in two and shift the indexes of those after it.
        entry.remove(QChar(Separator)).remove(QChar(ImageMark));
        list += entry.toUtf8();
        // `images` may be shorter than `entries`; a missing, zero or negative id means no image.
        // Entries "a" and "b" with images {3} become "a", ImageMark, "3", Separator, "b".
        if (i < images.size() && images[i] > 0)
            list += ImageMark + QByteArray::number(images[i]);
    }
    SendScintilla(SCI_AUTOCSHOW, static_cast<unsigned long>(prefixBytes), list.constData());
}

bool SourceEditor::isCompletionListShown() const
{
    return SendScintilla(SCI_AUTOCACTIVE) != 0;
}

void SourceEditor::cancelCompletionList()
{
    SendScintilla(SCI_AUTOCCANCEL);
}

void SourceEditor::registerListImage(int id, const QImage &image)
{
    // Four bytes a pixel leave no padding between rows, as the engine expects.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    // The registering message carries only the pixels, so width and height must be set before it.
    SendScintilla(SCI_RGBAIMAGESETWIDTH, long(rgba.width()));
    SendScintilla(SCI_RGBAIMAGESETHEIGHT, long(rgba.height()));
    SendScintilla(SCI_REGISTERRGBAIMAGE, static_cast<unsigned long>(id),
                  reinterpret_cast<const char *>(rgba.constBits()));
}
