/*
 * Carries out the text work on a word-processor document: inserting, formatting, counting,
 * searching and saving. Content is reached through the model, while caret and page numbers come
 * from the view cursor, which needs a view; methods using it therefore call ensureView first.
 * Calls into the office run inside guarded, here or in m_doc, so its exceptions and a fired
 * watchdog both reach the caller as OfficeError. Storing, showing and closing are left to m_doc,
 * which may exchange the model during a save.
 */
#include "UnoTextDocument.h"

#include "OfficeListeners.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XDocumentEventBroadcaster.hpp>
#include <com/sun/star/document/XDocumentInsertable.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/style/LineSpacing.hpp>
#include <com/sun/star/style/LineSpacingMode.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XParagraphCursor.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XRefreshable.hpp>
#include <com/sun/star/util/XSearchable.hpp>

#include <QFileInfo>

namespace ovra::office {

using namespace uno;
namespace css = com::sun::star;

namespace {

constexpr float kStandardHeight = 14.0f;
// 24 * 2540 / 72 = 846.67, rounded up.
constexpr sal_Int16 kStandardLineHeight = 847; // exactly 24 pt in 1/100 mm

const QString &standardFont()
{
    static const QString font = QStringLiteral("宋体");
    return font;
}

// Asks hasByName first so that a missing bookmark is reported by its name; getByName would throw a
// UNO exception, which guarded turns into the general failure text.
Reference<css::text::XTextContent> bookmarkContent(const Reference<css::frame::XModel> &model, const QString &name)
{
    Reference<css::text::XBookmarksSupplier> supplier(model, UNO_QUERY_THROW);
    Reference<css::container::XNameAccess> bookmarks = supplier->getBookmarks();
    const OUString key = toOU(name);
    if (!bookmarks->hasByName(key))
        throw OfficeError(QStringLiteral("文档中没有书签“%1”。").arg(name));
    return Reference<css::text::XTextContent>(bookmarks->getByName(key), UNO_QUERY_THROW);
}

// Needs a current controller: without a view the query has nothing to work on and throws, so
// callers run ensureView beforehand.
Reference<css::text::XTextViewCursor> viewCursor(const Reference<css::frame::XModel> &model)
{
    Reference<css::text::XTextViewCursorSupplier> supplier(model->getCurrentController(), UNO_QUERY_THROW);
    return supplier->getViewCursor();
}

// Adds one entry per paragraph in document order and descends into table cells, so nested tables
// are covered too. Paragraph A, a table with cells B and C, then paragraph D give A, B, C, D; a
// cell with two paragraphs gives two entries.
void appendParagraphs(QStringList &lines, const Reference<css::text::XText> &text)
{
    Reference<css::container::XEnumerationAccess> access(text, UNO_QUERY_THROW);
    Reference<css::container::XEnumeration> parts = access->createEnumeration();
    while (parts->hasMoreElements()) {
        const Any part = parts->nextElement();
        Reference<css::text::XTextTable> table(part, UNO_QUERY);
        if (table.is()) {
            for (const OUString &cell : table->getCellNames())
                appendParagraphs(lines, Reference<css::text::XText>(table->getCellByName(cell), UNO_QUERY_THROW));
            continue;
        }
        Reference<css::text::XTextRange> range(part, UNO_QUERY);
        if (range.is())
            lines << toQ(range->getString());
    }
}

// Keeps the document's views from following changes while it lives.
class ControllerLock {
public:
    // Locks and unlocks must pair up, so the lock holds its own reference to the very model it
    // locked.
    explicit ControllerLock(Reference<css::frame::XModel> document) : m_document(std::move(document))
    {
        m_document->lockControllers();
    }
    ~ControllerLock()
    {
        // An exception leaving a destructor ends the program, so a failed unlock stops here.
        try {
            m_document->unlockControllers();
        } catch (const css::uno::Exception &) {
            // the document went away with the office: nothing to unlock
        }
    }
    // A copy would unlock a second time for a single lock.
    ControllerLock(const ControllerLock &) = delete;
    ControllerLock &operator=(const ControllerLock &) = delete;

private:
    Reference<css::frame::XModel> m_document;
};

} // namespace

UnoTextDocument::UnoTextDocument(Reference<css::frame::XModel> model, bool headless, OfficeWatchdog *watchdog,
                                 std::shared_ptr<WatchRegistry> watches,
                                 Reference<css::frame::XComponentLoader> desktop)
    : m_doc(std::move(model), headless, watchdog, std::move(desktop)), m_watches(std::move(watches))
{
}

// The registry knows this document by its address, so the entry has to go before the address can
// be reused. After stop() the entry neither posts callbacks nor vetoes a close. The office
// document itself is not closed here; that takes close().
UnoTextDocument::~UnoTextDocument()
{
    if (auto entry = m_watches->take(this))
        entry->stop();
}

void UnoTextDocument::insertDocumentAtBookmark(const QString &bookmark, const QString &path)
{
    if (!QFileInfo::exists(path))
        throw OfficeError(QStringLiteral("文件“%1”不存在。").arg(path));
    guarded(m_doc.watchdog(), [&] {
        Reference<css::text::XTextRange> anchor = bookmarkContent(model(), bookmark)->getAnchor();
        // The cursor must come from the text that holds the bookmark, which may be a table cell
        // instead of the body. Starting at the anchor's end keeps any text the bookmark spans and
        // inserts behind it.
        Reference<css::text::XTextCursor> cursor = anchor->getText()->createTextCursorByRange(anchor->getEnd());
        Reference<css::document::XDocumentInsertable> insertable(cursor, UNO_QUERY_THROW);
        // no view follows the pasted paragraphs one by one
        const ControllerLock lock(model());
        // never run a macro of the pasted document nor update its links
        insertable->insertDocumentFromURL(fileUrl(path), props({{"MacroExecutionMode", Any(sal_Int16(0))},
                                                                {"UpdateDocMode", Any(sal_Int16(0))}}));
    });
}

void UnoTextDocument::gotoStart()
{
    m_doc.ensureView();
    guarded(m_doc.watchdog(), [&] {
        auto cursor = viewCursor(model());
        Reference<css::text::XPageCursor> pages(cursor, UNO_QUERY_THROW);
        pages->jumpToFirstPage();
        pages->jumpToStartOfPage();
        cursor->collapseToStart();
    });
}

void UnoTextDocument::applyStandardFormatting()
{
    guarded(m_doc.watchdog(), [&] {
        Reference<css::text::XText> text = Reference<css::text::XTextDocument>(model(), UNO_QUERY_THROW)->getText();
        Reference<css::text::XTextCursor> cursor = text->createTextCursor();
        // false moves the cursor, true extends the selection from there, so together they span the
        // body text. Headers, footers and text frames are separate texts and keep their
        // formatting.
        cursor->gotoStart(false);
        cursor->gotoEnd(true);
        Reference<css::beans::XPropertySet> p(cursor, UNO_QUERY_THROW);
        const OUString font = toOU(standardFont());
        p->setPropertyValue("CharFontName", Any(font));
        // Writer keeps separate font and height properties for Asian script; setting only the
        // Western ones would leave Chinese characters as they were.
        p->setPropertyValue("CharFontNameAsian", Any(font));
        p->setPropertyValue("CharHeight", Any(kStandardHeight));
        p->setPropertyValue("CharHeightAsian", Any(kStandardHeight));
        css::style::LineSpacing spacing;
        // FIX makes Height an absolute line height; under PROP the same field would be read as a
        // percentage.
        spacing.Mode = css::style::LineSpacingMode::FIX;
        spacing.Height = kStandardLineHeight;
        p->setPropertyValue("ParaLineSpacing", Any(spacing));
    });
}

TextStatistics UnoTextDocument::statistics()
{
    m_doc.ensureView();
    return guarded(m_doc.watchdog(), [&] {
        Reference<css::util::XRefreshable> refreshable(model(), UNO_QUERY);
        if (refreshable.is())
            refreshable->refresh(); // lays the document out again
        // reading a model statistic makes the office count now
        sal_Int32 characters = 0;
        Reference<css::beans::XPropertySet>(model(), UNO_QUERY_THROW)->getPropertyValue("CharacterCount") >>= characters;
        TextStatistics result;
        Reference<css::document::XDocumentPropertiesSupplier> supplier(model(), UNO_QUERY_THROW);
        for (const auto &value : supplier->getDocumentProperties()->getDocumentStatistics()) {
            if (value.Name == "NonWhitespaceCharacterCount") {
                sal_Int32 n = 0;
                // A value that is not a fitting integer leaves n at 0.
                value.Value >>= n;
                result.charactersNoBlanks = n;
            }
        }
        // the page of the end of the content; the user's selection is put back
        auto cursor = viewCursor(model());
        // The user's caret may stand in a cell or header, and a text cursor can only be created by
        // the text containing its range, so this asks the view cursor and not the body. The saved
        // cursor is independent of the view and stays put when the caret moves.
        Reference<css::text::XText> text = cursor->getText();
        Reference<css::text::XTextCursor> saved = text->createTextCursorByRange(cursor.get());
        Reference<css::text::XText> body = Reference<css::text::XTextDocument>(model(), UNO_QUERY_THROW)->getText();
        cursor->gotoRange(body->getEnd(), false);
        result.pages = Reference<css::text::XPageCursor>(cursor, UNO_QUERY_THROW)->getPage();
        // Collapse at the old start, then extend to the old end. A selection the user made
        // backwards comes back with the caret at its end.
        cursor->gotoRange(saved->getStart(), false);
        cursor->gotoRange(saved->getEnd(), true);
        return result;
    });
}

void UnoTextDocument::appendEmptyLine()
{
    guarded(m_doc.watchdog(), [&] {
        Reference<css::text::XText> text = Reference<css::text::XTextDocument>(model(), UNO_QUERY_THROW)->getText();
        // The break goes in behind the last character, so a body of three paragraphs then has
        // four, the last one empty.
        text->insertControlCharacter(text->getEnd(), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
    });
}

void UnoTextDocument::undo()
{
    guarded(m_doc.watchdog(), [&] {
        Reference<css::document::XUndoManagerSupplier> supplier(model(), UNO_QUERY_THROW);
        Reference<css::document::XUndoManager> manager = supplier->getUndoManager();
        // The undo manager throws on an empty stack; with the test, undo() without a step to take
        // back does nothing.
        if (manager->isUndoPossible())
            manager->undo();
    });
}

QString UnoTextDocument::plainText()
{
    return guarded(m_doc.watchdog(), [&] {
        QStringList lines;
        appendParagraphs(lines, Reference<css::text::XTextDocument>(model(), UNO_QUERY_THROW)->getText());
        return lines.join(QLatin1Char('\n'));
    });
}

TextFormatAt UnoTextDocument::formatAt(const QString &text)
{
    return guarded(m_doc.watchdog(), [&] {
        Reference<css::util::XSearchable> searchable(model(), UNO_QUERY_THROW);
        Reference<css::util::XSearchDescriptor> descriptor = searchable->createSearchDescriptor();
        descriptor->setSearchString(toOU(text));
        Reference<css::beans::XPropertySet> p(descriptor, UNO_QUERY_THROW);
        p->setPropertyValue("SearchCaseSensitive", Any(true));
        // Taken literally, a dot in the text matches only a dot. The first match decides the
        // result.
        p->setPropertyValue("SearchRegularExpression", Any(false));
        Reference<css::beans::XPropertySet> found(searchable->findFirst(descriptor), UNO_QUERY);
        if (!found.is())
            throw OfficeError(QStringLiteral("文档中没有“%1”。").arg(text));
        TextFormatAt result;
        OUString name;
        float height = 0, weight = 0;
        found->getPropertyValue("CharFontName") >>= name;
        result.fontName = toQ(name);
        found->getPropertyValue("CharFontNameAsian") >>= name;
        result.fontNameAsian = toQ(name);
        found->getPropertyValue("CharHeight") >>= height;
        result.height = height;
        found->getPropertyValue("CharHeightAsian") >>= height;
        result.heightAsian = height;
        found->getPropertyValue("CharWeight") >>= weight;
        // Semi-bold, 110, does not count as bold.
        result.bold = weight >= 150.0f; // the office's FontWeight::BOLD
        found->getPropertyValue("CharWeightAsian") >>= weight;
        result.boldAsian = weight >= 150.0f;
        css::style::LineSpacing spacing;
        found->getPropertyValue("ParaLineSpacing") >>= spacing;
        result.exactLineSpacing = spacing.Mode == css::style::LineSpacingMode::FIX;
        // A length in 1/100 mm only when the mode is not a percentage one: 847 after
        // applyStandardFormatting, but 150 for proportional spacing of 150 %. Read it together
        // with exactLineSpacing.
        result.lineHeight = spacing.Height;
        // the whole paragraph around the text
        Reference<css::text::XTextRange> range(found, UNO_QUERY_THROW);
        Reference<css::text::XParagraphCursor> paragraph(range->getText()->createTextCursorByRange(range->getStart()),
                                                         UNO_QUERY_THROW);
        paragraph->gotoStartOfParagraph(false);
        paragraph->gotoEndOfParagraph(true);
        result.paragraph = toQ(paragraph->getString());
        return result;
    });
}

// PDF and flat ODF are written as copies and the document keeps its location; any other format
// value is stored as Word and moves the document to the path. If that replaced an existing file,
// model() returns a newly loaded document afterwards, without the earlier undo steps, and
// references taken before point to the closed one.
void UnoTextDocument::saveAs(const QString &path, TextFormat format)
{
    if (format == TextFormat::Pdf)
        m_doc.store(path, "writer_pdf_Export", false);
    else if (format == TextFormat::FlatOdf)
        m_doc.store(path, "OpenDocument Text Flat XML", false);
    else
        m_doc.store(path, "MS Word 97", true);
}

void UnoTextDocument::save()
{
    // Writes to the document's present location, so one that has never been given a location fails
    // with OfficeError.
    m_doc.storeInPlace();
}

bool UnoTextDocument::show()
{
    return m_doc.showWindow();
}

void UnoTextDocument::close()
{
    // Unsaved changes are dropped without a question, and a document already closed is accepted.
    // The watch entry stays registered until the destructor takes it.
    m_doc.closeUnsaved();
}

} // namespace ovra::office
