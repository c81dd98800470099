/*
 * Builds the JavaScript source strings that the page view evaluates, turning each GB18030 input
 * into UTF-8 with GbToUtf8 and quoting it with JsonQuote, so every inserted text is only a string
 * literal. The helpers kFindElement and kTopOffset are passed as arguments to an immediately
 * invoked function. The scripts share state on window: __vmMarks and __vmMarkAt link
 * HighlightScript to NextMarkScript, __vmPlacedAt lets the scroll watcher skip the scroll that
 * ScrollToTextOffsetScript caused, and __vmWatch keeps that watcher to one per document. Scripts
 * that return text prefix it with Mark(token), which ScriptResultText strips.
 */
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

// The offset of the first character of "BookContent" that the window shows whole: its top
// at or below the window's top (a pixel of rounding allowed), so a line cut at the top is not
// the reader's top line and is not put back above it; 0 while the page is at its top, -1
// without the element. Characters go top to bottom, so the search within a text node halves.
constexpr const char* kTopOffset =
    "function(f){var e=f(\"BookContent\");if(!e)return -1;"
    "if((window.pageYOffset||0)<=0)return 0;"
    "var w=document.createTreeWalker(e,NodeFilter.SHOW_TEXT,null),r=document.createRange(),off=0;"
    "function edge(n,i){r.setStart(n,i);r.setEnd(n,i+1);var b=r.getBoundingClientRect();"
    "return b.height>0?b.top+1:0;}"
    "for(var n=w.nextNode();n;n=w.nextNode()){var len=n.data.length;"
    "if(len>0&&edge(n,len-1)>=0){var lo=0,hi=len-1;"
    "while(lo<hi){var m=(lo+hi)>>1;if(edge(n,m)>=0)hi=m;else lo=m+1;}return off+lo;}"
    "off+=len;}return off;}";

// For token 7 this is "=7="; the closing "=" keeps token 4 from matching a result marked "=41=".
std::string Mark(unsigned token) { return "=" + std::to_string(token) + "="; }

}  // namespace

// Escapes byte by byte; UTF-8 multibyte sequences pass through unchanged except U+2028 and U+2029
// (bytes E2 80 A8 and E2 80 A9).
std::string JsonQuote(std::string_view utf8) {
  std::string out;
  // The two extra bytes are the quotes; escapes may still grow the string.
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
          // The check above made sure both continuation bytes exist; skip them, since they are
          // already written as the escape.
          i += 2;
        } else {
          // Every other byte, including the bytes of multibyte UTF-8 characters, is copied as it
          // is.
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

std::string SetElementHtmlScript(std::string_view elementName, std::string_view html) {
  // The html goes into innerHTML as markup, so any escaping must already be done in `html`; the
  // script evaluates to true only when an element was found.
  return std::string("(function(f,n,h){var e=f(n);if(e){e.innerHTML=h;}return !!e;})(") + kFindElement + "," +
         JsonQuote(GbToUtf8(elementName)) + "," + JsonQuote(GbToUtf8(html)) + ")";
}

// The marks are built node by node: the found text is split off its text node and moved into
// a new element, so nothing of the page is ever parsed as markup.
std::string HighlightScript(std::string_view text, int focus, bool caseSensitive) {
  // Earlier marks are unwrapped first, and normalize() rejoins the text nodes they split. An empty
  // search stops after that and returns 0. fold keeps one character per character (a lowercase
  // form longer than one stays unchanged), so indexes in the folded and original text agree. All
  // text nodes are collected before any is split, skipping marks, SCRIPT and STYLE. After each hit
  // the search continues in the remainder: in "abcab" for "ab" the hit at 0 leaves "cab", where
  // the next hit is at 1. A focus out of range falls back to 0.
  return std::string(
             "(function(s,focus,cs){var b=document.body;if(!b)return 0;"
             "var old=window.__vmMarks||[];for(var o=0;o<old.length;o++){var om=old[o],op=om.parentNode;"
             "if(!op)continue;while(om.firstChild)op.insertBefore(om.firstChild,om);op.removeChild(om);op.normalize();}"
             "window.__vmMarks=[];if(!s.length)return 0;"
             "function fold(t){var r=\"\";for(var i=0;i<t.length;i++){var c=t.charAt(i);"
             "if(c==\"\\u00a0\")c=\" \";var l=cs?c:c.toLowerCase();r+=(l.length==1?l:c);}return r;}"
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
         JsonQuote(GbToUtf8(text)) + "," + std::to_string(focus) + "," + (caseSensitive ? "true" : "false") + ")";
}

// (__vmMarkAt|0) treats a missing index as 0; with 3 marks and index 2 the next is (2+1)%3 = 0.
// Evaluates to the 1-based number of the mark now shown, or 0 without marks.
std::string NextMarkScript() {
  return "(function(){var m=window.__vmMarks;if(!m||!m.length)return 0;"
         "var i=((window.__vmMarkAt|0)+1)%m.length;window.__vmMarkAt=i;"
         "m[i].scrollIntoView({block:\"center\"});return i+1;})()";
}

std::string ScrollToTextOffsetScript(int offset) {
  // Text node lengths are summed until the node that holds offset o: with nodes of 5 and 8
  // characters and o = 7, it is character 2 of the second node. scrollBy that character's viewport
  // top brings its line to the top, and an offset past the end scrolls to the bottom. The
  // resulting pageYOffset is stored in __vmPlacedAt for WatchPlaceScript.
  return std::string(
             "(function(f,o){var e=f(\"BookContent\");if(!e)return false;"
             "if(o<=0){window.scrollTo(0,0);}else{"
             "var w=document.createTreeWalker(e,NodeFilter.SHOW_TEXT,null),off=0,done=false;"
             "for(var n=w.nextNode();n&&!done;n=w.nextNode()){var len=n.data.length;"
             "if(o<off+len){var r=document.createRange();r.setStart(n,o-off);r.setEnd(n,o-off+1);"
             "window.scrollBy(0,r.getBoundingClientRect().top);done=true;}off+=len;}"
             "if(!done)window.scrollTo(0,document.body.scrollHeight);}"
             "window.__vmPlacedAt=window.pageYOffset||0;return true;})(") +
         kFindElement + "," + std::to_string(offset) + ")";
}

std::string MarkSpokenTextScript(int begin, int end) {
  // The old spoken mark is removed even when b >= z. Pieces [node, s, t] clipped to [b, z) are
  // collected before any node changes: with b = 3, z = 10 and nodes of 5 and 8, they are [3,5) and
  // [0,5). Each node is split at t first, so that s is still a valid index, then at s; splitting
  // keeps every text offset. It scrolls only when the first piece's top is above the window or the
  // last one's bottom is below it.
  return std::string(
             "(function(f,b,z){var old=document.querySelectorAll(\"span[data-vm-spoken]\");"
             "for(var k=0;k<old.length;k++){var m=old[k],p=m.parentNode;"
             "while(m.firstChild)p.insertBefore(m.firstChild,m);p.removeChild(m);p.normalize();}"
             "var e=f(\"BookContent\");if(!e||b>=z)return 0;"
             "var w=document.createTreeWalker(e,NodeFilter.SHOW_TEXT,null),off=0,parts=[];"
             "for(var n=w.nextNode();n&&off<z;n=w.nextNode()){var len=n.data.length;"
             "var s=Math.max(b-off,0),t=Math.min(z-off,len);if(s<t)parts.push([n,s,t]);off+=len;}"
             "var first=null,last=null;"
             "for(var i=0;i<parts.length;i++){var x=parts[i][0];if(parts[i][2]<x.data.length)x.splitText(parts[i][2]);"
             "if(parts[i][1]>0)x=x.splitText(parts[i][1]);var sp=document.createElement(\"span\");"
             "sp.setAttribute(\"data-vm-spoken\",\"1\");sp.style.backgroundColor=\"rgba(255,200,0,0.35)\";"
             "x.parentNode.insertBefore(sp,x);sp.appendChild(x);if(!first)first=sp;last=sp;}"
             "if(first){var r1=first.getBoundingClientRect(),r2=last.getBoundingClientRect();"
             "if(r1.top<0||r2.bottom>window.innerHeight)first.scrollIntoView({block:\"center\"});}"
             "return parts.length;})(") +
         kFindElement + "," + std::to_string(begin) + "," + std::to_string(end) + ")";
}

std::string WatchPlaceScript(std::string_view handler, unsigned token) {
  // A second install returns false. Each scroll event restarts a 250 ms timer, so the report comes
  // once, 250 ms after the last scroll. A position equal to __vmPlacedAt is the program's own
  // scroll and is not reported; otherwise __vmPlacedAt is cleared, so a later return to that spot
  // is reported. Nothing is posted unless the webkit handler `h` exists.
  return std::string(
             "(function(f,top,h,t){if(window.__vmWatch)return false;window.__vmWatch=true;var timer=0;"
             "window.addEventListener(\"scroll\",function(){clearTimeout(timer);timer=setTimeout(function(){"
             "var y=window.pageYOffset||0;if(y===window.__vmPlacedAt)return;window.__vmPlacedAt=undefined;"
             "var m=window.webkit&&window.webkit.messageHandlers&&window.webkit.messageHandlers[h];"
             "if(m)m.postMessage(t+\":\"+top(f));},250);});return true;})(") +
         kFindElement + "," + kTopOffset + "," + JsonQuote(GbToUtf8(handler)) + "," + JsonQuote(std::to_string(token)) +
         ")";
}

std::string TopTextOffsetScript(unsigned token) {
  // The mark is a string, so t+top(f) concatenates: token 3 at offset 120 gives "=3=120".
  return std::string("(function(f,top,t){return t+top(f);})(") + kFindElement + "," + kTopOffset + "," +
         JsonQuote(Mark(token)) + ")";
}

std::string ElementHtmlScript(std::string_view elementName, unsigned token) {
  // A missing element still yields the mark, so the caller can tell "" from no answer.
  return std::string("(function(f,n,t){var e=f(n);return t+(e?e.innerHTML:\"\");})(") + kFindElement + "," +
         JsonQuote(GbToUtf8(elementName)) + "," + JsonQuote(Mark(token)) + ")";
}

std::string ComputedStyleScript(std::string_view elementName, std::string_view property, unsigned token) {
  // The value comes from getComputedStyle, so it is what the engine resolved, not what was written
  // in the style attribute.
  return std::string(
             "(function(f,n,p,t){var e=f(n);return t+(e?window.getComputedStyle(e).getPropertyValue(p):\"\");})(") +
         kFindElement + "," + JsonQuote(GbToUtf8(elementName)) + "," + JsonQuote(GbToUtf8(property)) + "," +
         JsonQuote(Mark(token)) + ")";
}

std::string SelectedTextScript(unsigned token) {
  // Marked like the others, so an empty selection returns just the mark.
  return "(function(t){var s=window.getSelection();return t+(s?s.toString():\"\");})(" + JsonQuote(Mark(token)) + ")";
}

std::optional<std::string> ScriptResultText(std::string_view result, unsigned token) {
  std::string mark = Mark(token);
  // A result that does not start with this call's mark, such as one from an earlier call, gives
  // nothing: for token 4, "=4=abc" gives "abc" and "=3=abc" gives nothing.
  if (result.substr(0, mark.size()) != mark) return std::nullopt;
  return std::string(result.substr(mark.size()));
}

}  // namespace vm
