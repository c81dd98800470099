// The scripts the page view runs in its engine. Input texts are GB18030; the scripts come
// back as UTF-8, ready for the engine. Every text placed into a script is a JSON string
// literal, so nothing in a page, a name or a title can change what the script does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vm {

// A JSON (and JavaScript) string literal, quotes included, for UTF-8 text.
std::string JsonQuote(std::string_view utf8);

// Sets the innerHTML of the first element with that id, or else with that name; does
// nothing when there is none. Evaluates to true when an element was found.
std::string SetElementHtmlScript(std::string_view elementName, std::string_view html);

// Takes away the marks of an earlier call, then marks every occurrence of `text` in the text
// nodes of the body: each is wrapped in a "B" element with the style "COLOR: #ffff66;
// BACKGROUND-COLOR: #ff0000". Letters compare without regard to case unless `caseSensitive`
// (character by character, so positions never shift) and a no-break space matches a space.
// Mark number `focus` (or the first) is scrolled into view. Evaluates to the number of marks.
std::string HighlightScript(std::string_view text, int focus, bool caseSensitive = false);

// Scrolls the mark after the one last scrolled to into view, wrapping round.
std::string NextMarkScript();

// The reading place in "BookContent" (see core/page_view.h): text offsets count the
// characters of the element's text nodes in document order, as the engine counts them.

// Scrolls the page so that the line holding the character at text offset `offset` of
// "BookContent" is at the top (0 or less: the top of the page), and remembers that position
// so that the scroll it causes is not reported as the reader's.
std::string ScrollToTextOffsetScript(int offset);

// Takes away the mark of the sentence read aloud, then marks the characters at text offsets
// [begin, end) of "BookContent" (wrapped in "SPAN" elements with a light background, text
// offsets unchanged) and scrolls the first into the middle of the window when any of it lies
// outside. begin >= end only takes the mark away. Evaluates to the number of pieces marked.
std::string MarkSpokenTextScript(int begin, int end);

// Reports, a moment after the reader stopped scrolling, the text offset of the first
// character visible at the top of the page through the message handler `handler` as
// "`token`:`offset`" (offset 0 at the top of the page). Installed once per document.
std::string WatchPlaceScript(std::string_view handler, unsigned token);

// The scripts below evaluate to a text result marked with "=" + `token` + "=", so that the
// caller can tell its own result from an empty, a false or another call's result (the
// engine bridge has been seen to hand a waiting call the result of the call before it).
// Read it with ScriptResultText.

// The innerHTML of that element, or "" when there is none.
std::string ElementHtmlScript(std::string_view elementName, unsigned token);

// The computed value of a CSS property (such as "color") of that element, as the engine
// gives it ("rgb(255, 0, 0)"), or "" when there is no such element.
std::string ComputedStyleScript(std::string_view elementName, std::string_view property, unsigned token);

// The text offset of the first character visible at the top of the page: "0" at the top of
// the page, "-1" when there is no element "BookContent".
std::string TopTextOffsetScript(unsigned token);

// The text of the user's selection ("" when nothing is selected).
std::string SelectedTextScript(unsigned token);

// The text a marked script returned (UTF-8), or nothing when `result` carries no mark with
// that token.
std::optional<std::string> ScriptResultText(std::string_view result, unsigned token);

}  // namespace vm
