#include "view/script_text.h"

#include <cstdio>

#include "core/encoding.h"

namespace vm {

namespace {

// getElementsByName matches the name attribute only in this engine, and the templates mark
// their elements with id; an id wins over a name, as in the original document model.
constexpr const char* kFindElement =
    "function(n){var e=document.getElementById(n);"
    "if(!e){var l=document.getElementsByName(n);e=l.length?l[0]:null;}return e;}";

std::string Mark(unsigned token) { return "=" + std::to_string(token) + "="; }

}  // namespace

std::string JsonQuote(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 2);
  out += '"';
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
          // Line and paragraph separators end a string literal in older script engines.
          out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
          i += 2;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string SetElementHtmlScript(std::string_view elementName, std::string_view html) {
  return std::string("(function(f,n,h){var e=f(n);if(e){e.innerHTML=h;}return !!e;})(") + kFindElement + "," +
         JsonQuote(GbToUtf8(elementName)) + "," + JsonQuote(GbToUtf8(html)) + ")";
}

// The marks are built node by node: the found text is split off its text node and moved into
// a new element, so nothing of the page is ever parsed as markup.
std::string HighlightScript(std::string_view text, int focus) {
  return std::string(
             "(function(s,focus){var b=document.body;if(!b||!s.length)return 0;"
             "function fold(t){var r=\"\";for(var i=0;i<t.length;i++){var c=t.charAt(i);"
             "if(c==\"\\u00a0\")c=\" \";var l=c.toLowerCase();r+=(l.length==1?l:c);}return r;}"
             "var k=fold(s),marks=[],nodes=[];"
             "var w=document.createTreeWalker(b,NodeFilter.SHOW_TEXT,null);"
             "for(var n=w.nextNode();n;n=w.nextNode()){var p=n.parentNode;"
             "if(p&&(p.__vmMark||p.nodeName==\"SCRIPT\"||p.nodeName==\"STYLE\"))continue;nodes.push(n);}"
             "for(var j=0;j<nodes.length;j++){var node=nodes[j];var at=fold(node.data).indexOf(k);"
             "while(at>=0){var hit=node.splitText(at);node=hit.splitText(k.length);"
             "var m=document.createElement(\"B\");"
             "m.setAttribute(\"style\",\"COLOR: #ffff66; BACKGROUND-COLOR: #ff0000\");m.__vmMark=true;"
             "hit.parentNode.insertBefore(m,hit);m.appendChild(hit);marks.push(m);"
             "at=fold(node.data).indexOf(k);}}"
             "window.__vmMarks=marks;var f=focus>=0&&focus<marks.length?focus:0;window.__vmMarkAt=f;"
             "if(marks.length)marks[f].scrollIntoView({block:\"center\"});return marks.length;})(") +
         JsonQuote(GbToUtf8(text)) + "," + std::to_string(focus) + ")";
}

std::string NextMarkScript() {
  return "(function(){var m=window.__vmMarks;if(!m||!m.length)return 0;"
         "var i=((window.__vmMarkAt|0)+1)%m.length;window.__vmMarkAt=i;"
         "m[i].scrollIntoView({block:\"center\"});return i+1;})()";
}

std::string ElementHtmlScript(std::string_view elementName, unsigned token) {
  return std::string("(function(f,n,t){var e=f(n);return t+(e?e.innerHTML:\"\");})(") + kFindElement + "," +
         JsonQuote(GbToUtf8(elementName)) + "," + JsonQuote(Mark(token)) + ")";
}

std::string ComputedStyleScript(std::string_view elementName, std::string_view property, unsigned token) {
  return std::string(
             "(function(f,n,p,t){var e=f(n);return t+(e?window.getComputedStyle(e).getPropertyValue(p):\"\");})(") +
         kFindElement + "," + JsonQuote(GbToUtf8(elementName)) + "," + JsonQuote(GbToUtf8(property)) + "," +
         JsonQuote(Mark(token)) + ")";
}

std::string SelectedTextScript(unsigned token) {
  return "(function(t){var s=window.getSelection();return t+(s?s.toString():\"\");})(" + JsonQuote(Mark(token)) + ")";
}

std::optional<std::string> ScriptResultText(std::string_view result, unsigned token) {
  std::string mark = Mark(token);
  if (result.substr(0, mark.size()) != mark) return std::nullopt;
  return std::string(result.substr(mark.size()));
}

}  // namespace vm
