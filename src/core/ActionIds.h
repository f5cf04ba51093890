/*
 * Gives each command one named string, so that the code registering a command and the code listing
 * it share a spelling the compiler checks: a mistyped constant does not build, while a mistyped
 * literal would simply be a different id. The constants are inline, so all sources including them
 * share one array per id. Ids are still to be compared by their text, because one put together at
 * run time, such as ReopenWith with a key, has no array here. Each constant's text is plain ASCII:
 * a group prefix, a dot and a name. Nothing stops two constants from holding the same text, so a
 * new id must be checked against the others.
 */
#pragma once

// Stable ids of the commands. Menus, the snippet toolbar and the context menu are lists of
// these; each command is registered once under its id.
namespace ActionId {

// Document
inline constexpr char NewHtml[] = "file.newHtml";
inline constexpr char NewAsp[] = "file.newAsp";
inline constexpr char NewCss[] = "file.newCss";
inline constexpr char Open[] = "file.open";
inline constexpr char Save[] = "file.save";
inline constexpr char SaveAs[] = "file.saveAs";
inline constexpr char Exit[] = "file.exit";
inline constexpr char RecentFilesMenu[] = "file.recentMenu"; // filled from the settings
// 以其他编码重新打开: one command per common encoding, ReopenWith + "." + its key
// ("file.reopenWith.big5"), and the list of every character set.
inline constexpr char ReopenWith[] = "file.reopenWith";
// Begins with the text of ReopenWith but has no dot after it. Code that picks out the per-encoding
// commands by prefix must compare with "file.reopenWith." including the dot, or this id would
// match too.
inline constexpr char ReopenWithOther[] = "file.reopenWithOther";
inline constexpr char ConvertEncoding[] = "file.convertEncoding";

// Tabs
inline constexpr char NewTab[] = "file.newTab";
// The tab commands up to SaveAll carry the "file." prefix and only the two switching commands
// carry "tabs.", so a prefix does not tell which block of this list an id stands in.
inline constexpr char OpenInNewTab[] = "file.openInNewTab";
inline constexpr char CloseTab[] = "file.closeTab";
inline constexpr char CloseOtherTabs[] = "file.closeOtherTabs";
inline constexpr char SaveAll[] = "file.saveAll";
inline constexpr char NextTab[] = "tabs.next";         // keys only, in no menu
inline constexpr char PreviousTab[] = "tabs.previous"; // keys only, in no menu

// Edit
inline constexpr char Undo[] = "edit.undo";
// Being arrays and not pointers, the constants keep their length at compile time, with the closing
// zero counted: "edit.cut" has 8 characters and sizeof gives 9.
inline constexpr char Cut[] = "edit.cut";
inline constexpr char Copy[] = "edit.copy";
inline constexpr char Paste[] = "edit.paste";
inline constexpr char Delete[] = "edit.delete";
inline constexpr char SelectAll[] = "edit.selectAll"; // the whole text
inline constexpr char Redo[] = "edit.redo";
inline constexpr char Find[] = "edit.find";
inline constexpr char Replace[] = "edit.replace";
inline constexpr char FindNext[] = "edit.findNext";
inline constexpr char FindPrevious[] = "edit.findPrevious";
inline constexpr char GoToLine[] = "edit.goToLine";
inline constexpr char EditTag[] = "edit.editTag"; // the tag under the caret, in its dialog
inline constexpr char FindInFiles[] = "edit.findInFiles";
inline constexpr char JumpToPair[] = "edit.jumpToPair";
inline constexpr char ToggleComment[] = "edit.toggleComment";

// Dialogs
inline constexpr char HyperlinkDialog[] = "dialog.hyperlink";
inline constexpr char EmailLinkDialog[] = "dialog.emailLink";
inline constexpr char AnchorDialog[] = "dialog.anchor";
inline constexpr char ImageDialog[] = "dialog.image";
inline constexpr char FlashDialog[] = "dialog.flash";
inline constexpr char VideoDialog[] = "dialog.video";
inline constexpr char BackgroundSoundDialog[] = "dialog.backgroundSound";
inline constexpr char StylesheetLinkDialog[] = "dialog.stylesheetLink";
inline constexpr char TableCaptionDialog[] = "dialog.tableCaption";
inline constexpr char FormDialog[] = "dialog.form";
inline constexpr char TextFieldDialog[] = "dialog.textField";
inline constexpr char LabelDialog[] = "dialog.label";
inline constexpr char ButtonDialog[] = "dialog.button";
inline constexpr char DropDownDialog[] = "dialog.dropDown";
inline constexpr char ScriptDialog[] = "dialog.script";
inline constexpr char DateDialog[] = "dialog.date";
inline constexpr char EditorBackgroundDialog[] = "dialog.editorBackground";
inline constexpr char AboutDialog[] = "dialog.about";

// Fixed snippets of the menus
inline constexpr char HorizontalRule[] = "snippet.hr";
// A snippet's text cannot be worked out from its constant's name: the table row is "snippet.tr"
// and the check box "snippet.checkbox", all in lower case. Use the constant and do not build the
// string.
inline constexpr char StyleBlock[] = "snippet.styleBlock";
inline constexpr char Table[] = "snippet.table";
inline constexpr char TableRow[] = "snippet.tr";
inline constexpr char TableHeaderCell[] = "snippet.th";
inline constexpr char TableCell[] = "snippet.td";
inline constexpr char CheckBoxInput[] = "snippet.checkbox";
inline constexpr char RadioInput[] = "snippet.radio";
inline constexpr char NoScript[] = "snippet.noscript";
inline constexpr char TimeStamp[] = "snippet.timeStamp";
inline constexpr char AddFavorite[] = "snippet.addFavorite";
inline constexpr char SetHomePage[] = "snippet.setHomePage";
inline constexpr char ResizeWindow[] = "snippet.resizeWindow";
inline constexpr char BrowserButtons[] = "snippet.browserButtons";
inline constexpr char TimedGreeting[] = "snippet.timedGreeting";
inline constexpr char BackForwardButtons[] = "snippet.backForwardButtons";
inline constexpr char DetectBrowser[] = "snippet.detectBrowser";
inline constexpr char FrameBreaker[] = "snippet.frameBreaker";
inline constexpr char ScrollbarColours[] = "snippet.scrollbarColours";
inline constexpr char SqlWhere[] = "snippet.sqlWhere";
inline constexpr char SqlWhereLike[] = "snippet.sqlWhereLike";
inline constexpr char SqlWhereIn[] = "snippet.sqlWhereIn";
inline constexpr char SqlWhereBetween[] = "snippet.sqlWhereBetween";
inline constexpr char SqlOrderAscending[] = "snippet.sqlOrderAscending";
inline constexpr char SqlOrderDescending[] = "snippet.sqlOrderDescending";
inline constexpr char SqlInsert[] = "snippet.sqlInsert";
inline constexpr char SqlUpdate[] = "snippet.sqlUpdate";
inline constexpr char SqlDelete[] = "snippet.sqlDelete";

// Reference panel pages
inline constexpr char VbReference[] = "tools.vbReference";
inline constexpr char HtmlReference[] = "tools.htmlReference";
inline constexpr char IhtmlReference[] = "tools.ihtmlReference";
inline constexpr char AspReference[] = "tools.aspReference";
inline constexpr char CheckMarkup[] = "tools.checkMarkup";
inline constexpr char CheckSite[] = "tools.checkSite";
inline constexpr char LivePreview[] = "tools.livePreview";
inline constexpr char ConvertSiteEncoding[] = "tools.convertSiteEncoding";
// The three folding ids share the "view." prefix, unlike the "tools." ids just above them.
inline constexpr char FoldAll[] = "view.foldAll";
inline constexpr char UnfoldAll[] = "view.unfoldAll";
inline constexpr char FoldCurrent[] = "view.foldCurrent";

// Site
inline constexpr char OpenSiteFolder[] = "site.openFolder";
// Ends in "recentMenu" just like "file.recentMenu". Only the prefix keeps the two menus apart, so
// an id must be passed on and compared whole, never by the part after the dot.
inline constexpr char RecentSitesMenu[] = "site.recentMenu"; // filled from the settings
inline constexpr char ToggleSitePanel[] = "site.togglePanel";

// Options and help
inline constexpr char ChooseFont[] = "options.font";
inline constexpr char Preferences[] = "options.preferences";
inline constexpr char ShowHelp[] = "help.show";

} // namespace ActionId
