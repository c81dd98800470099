// The settings dialog's page "过滤器": the JunkPhraseFile as one text, one phrase a line.
// GB18030 texts; the file keeps CR LF line ends.
#pragma once

#include <string>
#include <string_view>

namespace vm {

// The whole file up to its first zero byte; empty when it is missing.
std::string FillFilterPage(std::string_view junkPhraseFile);

// The text as the file stores it: every line break (LF, CR or CR LF, as an edit box gives
// them) becomes CR LF.
std::string FilterFileText(std::string_view text);

// OK: the text replaces the file (written whole through a temporary file). False when the
// file could not be written; the old file is then unchanged.
bool ConfirmFilterPage(std::string_view junkPhraseFile, std::string_view text);

std::string FilterWriteFailedMessage(std::string_view junkPhraseFile);

}  // namespace vm
