// The scripts the page view runs in its engine. Input texts are GB18030; the scripts come
// back as UTF-8, ready for the engine. Every text placed into a script is a JSON string
// literal, so nothing in a page, a name or a title can change what the script does.
#pragma once

#include <string>
#include <string_view>

namespace vm {

// A JSON (and JavaScript) string literal, quotes included, for UTF-8 text.
std::string JsonQuote(std::string_view utf8);

// Sets the innerHTML of the first element with that id, or else with that name; does
// nothing when there is none. Evaluates to true when an element was found.
std::string SetElementHtmlScript(std::string_view elementName, std::string_view html);

// The scripts below evaluate to a text result marked with a leading "=", so that an empty
// result cannot be mistaken by the engine's bridge for a missing or false one; read it with
// ScriptResultText.

// The innerHTML of that element, or "" when there is none.
std::string ElementHtmlScript(std::string_view elementName);

// The text of the user's selection ("" when nothing is selected).
std::string SelectedTextScript();

// The text a marked script returned (UTF-8), or "" when the result carries no mark.
std::string ScriptResultText(std::string_view result);

}  // namespace vm
