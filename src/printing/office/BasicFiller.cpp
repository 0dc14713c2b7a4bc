/*
 * Fills text documents through two Basic routines that run inside the office, so that many marks
 * cost one call between the processes. The first use installs the routines in the application's
 * macro library and keeps a handle to each; later calls reuse them. replace and
 * insertAfterBookmark ask usable() first and answer false when the routines cannot run, which
 * leaves the document untouched for another way of filling. Errors inside a routine come back as
 * text and are thrown by run() as OfficeError.
 */
#include "BasicFiller.h"

#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/script/XLibraryContainer.hpp>
#include <com/sun/star/script/provider/XScriptProvider.hpp>
#include <com/sun/star/script/provider/XScriptProviderFactory.hpp>
#include <com/sun/star/script/provider/theMasterScriptProviderFactory.hpp>

#include <QtDebug>

#include <algorithm>

namespace ovra::office {

using namespace uno;
namespace css = com::sun::star;

namespace {

// The script addresses below repeat these two names as library.module.function, so a change here
// must be made there too.
const char kLibrary[] = "Ovra";
const char kModule[] = "Fill";
const char kReplaceUrl[] = "vnd.sun.star.script:Ovra.Fill.ReplaceAll?language=Basic&location=application";
const char kInsertUrl[] = "vnd.sun.star.script:Ovra.Fill.InsertAfter?language=Basic&location=application";

// The same search as the mark-by-mark path in UnoTextDocument: one regular
// expression for every mark, letter case ignored, then a lookup of the mark's
// lower-cased text among the keys (sorted by code unit, so a binary search;
// Basic compares strings by code unit too). It answers the number of marks
// replaced, or the office's error text: a Basic error left to the office
// would stop at a message box in a visible office.
const char kSource[] = R"(Option Explicit

Function ReplaceAll(oDoc As Object, aMarks As Variant, aValues As Variant) As Variant
	Dim oDesc As Object, oFound As Object, oRange As Object
	Dim i As Long, nLow As Long, nHigh As Long, nMid As Long, nDone As Long
	Dim sMark As String
	On Error GoTo Failed
	oDesc = oDoc.createSearchDescriptor()
	oDesc.SearchString = "\$[^$\s]{1,30}\$[^$\s]{1,30}\$"
	oDesc.SearchCaseSensitive = False
	oDesc.SearchRegularExpression = True
	oDesc.SearchWords = False
	oDesc.SearchSimilarity = False
	oFound = oDoc.findAll(oDesc)
	nDone = 0
	If Not IsNull(oFound) Then
		For i = 0 To oFound.getCount() - 1
			oRange = oFound.getByIndex(i)
			If Not IsNull(oRange) Then
				sMark = LCase(oRange.getString())
				nLow = LBound(aMarks)
				nHigh = UBound(aMarks)
				Do While nLow <= nHigh
					nMid = (nLow + nHigh) \ 2
					If aMarks(nMid) = sMark Then
						oRange.setString(aValues(nMid))
						nDone = nDone + 1
						Exit Do
					ElseIf aMarks(nMid) < sMark Then
						nLow = nMid + 1
					Else
						nHigh = nMid - 1
					End If
				Loop
			End If
		Next i
	End If
	ReplaceAll = nDone
	Exit Function
Failed:
	ReplaceAll = Error$
End Function

' As UnoTextDocument::insertAfterBookmark: the text at the mark's end, then
' the mark widened over it. False when there is no such mark.
Function InsertAfter(oDoc As Object, sName As String, sText As String) As Variant
	Dim oMarks As Object, oMark As Object, oAnchor As Object, oText As Object, oCursor As Object, oNew As Object
	On Error GoTo Failed
	oMarks = oDoc.getBookmarks()
	If Not oMarks.hasByName(sName) Then
		InsertAfter = False
		Exit Function
	End If
	oMark = oMarks.getByName(sName)
	oAnchor = oMark.getAnchor()
	oText = oAnchor.getText()
	oCursor = oText.createTextCursorByRange(oAnchor.getEnd())
	oText.insertString(oCursor, sText, False)
	oCursor.gotoRange(oAnchor.getStart(), True)
	oText.removeTextContent(oMark)
	oNew = oDoc.createInstance("com.sun.star.text.Bookmark")
	oNew.setName(sName)
	oText.insertTextContent(oCursor, oNew, True)
	InsertAfter = True
	Exit Function
Failed:
	InsertAfter = Error$
End Function
)";

} // namespace

BasicFiller::BasicFiller(Reference<css::uno::XComponentContext> remote) : m_remote(std::move(remote))
{
    // Without a context there is nothing to install into; marking it now keeps install() from
    // using the null reference.
    if (!m_remote.is()) {
        m_unavailable = true;
        m_failure = QStringLiteral("没有连接。");
    }
}

// Does its work once. A set m_replace means installed, m_unavailable means failed, and both are
// kept for the life of the object, so a failure is not tried again.
bool BasicFiller::install()
{
    if (m_replace.is() || m_unavailable)
        return !m_unavailable;
    try {
        // the application's macros (the private profile's), not a document's:
        // they run without the macro-security question
        Reference<css::script::XLibraryContainer> libraries(
            m_remote->getServiceManager()->createInstanceWithContext(
                "com.sun.star.script.ApplicationScriptLibraryContainer", m_remote),
            UNO_QUERY_THROW);
        if (!libraries->hasByName(kLibrary))
            libraries->createLibrary(kLibrary);
        // The modules of a library can be reached only after it has been loaded.
        libraries->loadLibrary(kLibrary);
        Reference<css::container::XNameContainer> library(libraries->getByName(kLibrary), UNO_QUERY_THROW);
        // a profile used before may hold an older routine
        if (library->hasByName(kModule))
            library->replaceByName(kModule, Any(OUString::createFromAscii(kSource)));
        else
            library->insertByName(kModule, Any(OUString::createFromAscii(kSource)));
        Reference<css::script::provider::XScriptProvider> provider =
            css::script::provider::theMasterScriptProviderFactory::get(m_remote)->createScriptProvider(
                Any(OUString("user")));
        m_replace = provider->getScript(kReplaceUrl);
        m_insert = provider->getScript(kInsertUrl);
    } catch (const css::uno::Exception &e) {
        m_failure = caughtMessage(e);
        m_unavailable = true;
        // Both handles go, even if the first script was found and the second was not: m_replace is
        // what install() tests, so a half-finished installation must not leave it set.
        m_replace.clear();
        m_insert.clear();
    }
    return !m_unavailable;
}

// Tells whether the routines may be used now, installing them if needed. The environment variable
// is read at each call and wins over a finished installation.
bool BasicFiller::usable()
{
    // a switch to rule the routines out when they are suspected
    if (qEnvironmentVariable("OVRA_OFFICE_NO_BASIC") == QLatin1String("1"))
        return false;
    if (install())
        return true;
    // slower, not wrong: worth a line in the log, not a message to the user
    qWarning().noquote() << QStringLiteral("办公软件无法运行填写例程，改为逐个调用：") + m_failure;
    return false;
}

// Calls a routine and separates result from failure by type: the extraction into a string succeeds
// only for a string, and the routines answer with one only from their error branch. A count such
// as 12 or a Boolean is returned as it is.
Any BasicFiller::run(const Reference<css::script::provider::XScript> &routine, const Sequence<Any> &arguments)
{
    Sequence<sal_Int16> outIndex;
    Sequence<Any> out;
    const Any answer = routine->invoke(arguments, outIndex, out);
    OUString failure;
    if (answer >>= failure)
        throw OfficeError(toQ(failure));
    return answer;
}

bool BasicFiller::insertAfterBookmark(const Reference<css::frame::XModel> &document, const QString &bookmark,
                                      const QString &text)
{
    if (!usable())
        return false;
    // Order and number must match the parameters of InsertAfter: document, name, text.
    Sequence<Any> arguments(3);
    Any *argument = arguments.getArray();
    argument[0] <<= document;
    argument[1] <<= toOU(bookmark);
    argument[2] <<= toOU(text);
    bool found = false;
    // False from the routine means that no bookmark has this name. That throws, because returning
    // false here would tell the caller that the routines are unusable.
    if (!(run(m_insert, arguments) >>= found) || !found)
        throw OfficeError(QStringLiteral("文档中没有书签“%1”。").arg(bookmark));
    return true;
}

// Sends all marks and values in one call. The routine lower-cases each mark it finds before
// comparing, so the keys in `byMark` must already be in lower case. Marks in the document without
// a key stay as they are.
bool BasicFiller::replace(const Reference<css::frame::XModel> &document, const QList<QPair<QString, QString>> &byMark)
{
    if (!usable())
        return false;
    QList<QPair<QString, QString>> sorted = byMark;
    // The routine's binary search needs this order. With $a$1$, $b$1$ and $c$1$, a found $C$1$ is
    // lower-cased, compared with index 1, found greater, and matched at index 2.
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    Sequence<OUString> marks(sorted.size());
    Sequence<OUString> values(sorted.size());
    OUString *mark = marks.getArray();
    OUString *value = values.getArray();
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        // The two arrays run in parallel: the index found among the marks picks the value.
        mark[i] = toOU(sorted[i].first);
        value[i] = toOU(sorted[i].second);
    }
    Sequence<Any> arguments(3);
    Any *argument = arguments.getArray();
    argument[0] <<= document;
    argument[1] <<= marks;
    argument[2] <<= values;
    // The number of replaced marks is not used; the call still matters for the exception when the
    // routine failed.
    run(m_replace, arguments);
    return true;
}

} // namespace ovra::office
