#pragma once
// INI lookups whose answers were worked out by hand from the rules of
// GetPrivateProfileStringA on a Windows 10 system with code page 936. The
// native test runs them through readProfileString; the Windows test writes each
// file and asks Wine's function (with a zero-filled buffer of bufferSize bytes)
// on every row where Wine gives Windows' answer. Rows marked kWineDiffers hold
// Windows' answer where Wine's reader gives another. Files without a byte order
// mark are GBK; non-ASCII bytes are hex escapes so the table means the same
// whatever the compiler's execution character set.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace quorvane::test {

// Whether Wine's GetPrivateProfileStringA gives the row's expected answer.
enum class Wine { Agrees, Differs };
inline constexpr Wine kWineDiffers = Wine::Differs;

struct IniCase {
  const char* name;
  std::string_view fileBytes;
  const char* section;
  const char* key;
  const char* defaultValue;
  std::size_t bufferSize;
  std::string_view expected;
  Wine wine = Wine::Agrees;
};

using namespace std::string_view_literals;

// Keeps a built text alive for the whole run (a deque never moves its elements).
inline std::string_view kept(std::string text) {
  static std::deque<std::string> texts;
  return texts.emplace_back(std::move(text));
}

inline std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text.append(piece);
  return text;
}

inline constexpr std::size_t kCourierBuffer = 10240;  // the courier list's buffer: values up to 10239 bytes
inline constexpr std::string_view kNumberFile = "[Number]\r\n1=Alpha-a01\r\n2=Beta-b02\r\n"sv;
inline constexpr std::string_view kQuotedFile = "[Number]\r\n1=\"abc\"\r\n"sv;
inline constexpr std::string_view kCommentFile = "[Number]\r\n;1=x\r\n1=y\r\n#2=z\r\n"sv;
inline constexpr std::string_view kBracketsFile = "[a]b]\r\n1=x\r\n"sv;
inline constexpr std::string_view kZhong = "\xD6\xD0"sv;  // 中

// The same list, [Number] and 1=中文-zw, as Notepad's "Unicode" (UTF-16 LE with
// a byte order mark) and as the other marked Unicode forms an editor saves.
inline constexpr std::string_view kUtf16LeFile =
    "\xFF\xFE[\0N\0u\0m\0b\0e\0r\0]\0\r\0\n\0"
    "1\0=\0\x2D\x4E\x87\x65-\0z\0w\0\r\0\n\0"sv;
inline constexpr std::string_view kUtf16BeFile =
    "\xFE\xFF\0[\0N\0u\0m\0b\0e\0r\0]\0\r\0\n"
    "\0001\0=\x4E\x2D\x65\x87\0-\0z\0w\0\r\0\n"sv;
inline constexpr std::string_view kUtf8File = "\xEF\xBB\xBF[Number]\r\n1=\xE4\xB8\xAD\xE6\x96\x87-zw\r\n"sv;
inline constexpr std::string_view kZhongWenZw = "\xD6\xD0\xCE\xC4-zw"sv;  // 中文-zw

inline const IniCase kIniCases[] = {
    // Keys, sections and blanks.
    {"key 1", kNumberFile, "Number", "1", "0-0", kCourierBuffer, "Alpha-a01"sv},
    {"key 2", kNumberFile, "Number", "2", "0-0", kCourierBuffer, "Beta-b02"sv},
    {"missing key gives the default", kNumberFile, "Number", "3", "0-0", kCourierBuffer, "0-0"sv},
    {"missing section gives the default", kNumberFile, "Courier", "1", "0-0", kCourierBuffer, "0-0"sv},
    {"'=' with nothing after gives empty text", "[Number]\r\n1=\r\n"sv, "Number", "1", "0-0", kCourierBuffer, ""sv},
    {"names ignore ASCII case", "[nUmBeR]\r\nKey=x\r\n"sv, "NUMBER", "kEY", "0-0", kCourierBuffer, "x"sv},
    {"blanks around '='", "[Number]\r\n1 \t=\t  x\r\n"sv, "Number", "1", "0-0", kCourierBuffer, "x"sv},
    {"blanks and ^Z around lines", " \t[Number]\x1A \r\n \t1=x \t\x1A\r\n"sv, "Number", "1", "0-0", kCourierBuffer,
     "x"sv},
    {"blanks inside the value stay", "[Number]\r\n1=a  b\t c\r\n"sv, "Number", "1", "0-0", kCourierBuffer,
     "a  b\t c"sv},
    {"blanks inside the brackets", "[ \tNumber  ]\r\n1=x\r\n"sv, "Number", "1", "0-0", kCourierBuffer, "x"sv},
    {"blanks around the requested names", kNumberFile, " Number\t", " 1 ", "0-0", kCourierBuffer, "Alpha-a01"sv},
    {"text after ']' is ignored", "[Number] ; list\r\n1=x\r\n"sv, "Number", "1", "0-0", kCourierBuffer, "x"sv},
    {"'=' inside the value stays", "[Number]\r\n1=a=b\r\n"sv, "Number", "1", "0-0", kCourierBuffer, "a=b"sv},

    // Headers: the first ']' closes the name, and a header needs no ']'.
    {"the first ']' closes the name", kBracketsFile, "a", "1", "0-0", kCourierBuffer, "x"sv, kWineDiffers},
    {"no section named up to the last ']'", kBracketsFile, "a]b", "1", "0-0", kCourierBuffer, "0-0"sv, kWineDiffers},
    {"a ']' in the text after the header", "[Number] ; see [x]\r\n1=x\r\n"sv, "Number", "1", "0-0", kCourierBuffer,
     "x"sv, kWineDiffers},
    {"a doubled ']'", "[Number]]\r\n1=x\r\n"sv, "Number", "1", "0-0", kCourierBuffer, "x"sv, kWineDiffers},
    {"a header without ']' names its section", "[Number\r\n1=x\r\n"sv, "Number", "1", "0-0", kCourierBuffer, "x"sv,
     kWineDiffers},
    {"a header without ']' loses its trailing blanks", "[Number \t \r\n1=x\r\n"sv, "Number", "1", "0-0", kCourierBuffer,
     "x"sv, kWineDiffers},
    {"'[' without ']' starts a section, not a key", "[Number]\r\n[1=x\r\n"sv, "Number", "[1", "0-0", kCourierBuffer,
     "0-0"sv, kWineDiffers},
    {"a ']' is needed for no header", "Number]\r\n1=x\r\n"sv, "Number", "1", "0-0", kCourierBuffer, "0-0"sv},

    // A line that begins with ';' is a comment; '#' means nothing special.
    {"';' line is a comment, not a key", kCommentFile, "Number", ";1", "0-0", kCourierBuffer, "0-0"sv, kWineDiffers},
    {"';' line hides no later key", kCommentFile, "Number", "1", "0-0", kCourierBuffer, "y"sv},
    {"';' after blanks is a comment", "[Number]\r\n \t;1=x\r\n"sv, "Number", ";1", "0-0", kCourierBuffer, "0-0"sv,
     kWineDiffers},
    {"'#' line is a key", kCommentFile, "Number", "#2", "0-0", kCourierBuffer, "z"sv},
    {"comment after a value is kept", "[Number]\r\n1=v ;x\r\n"sv, "Number", "1", "0-0", kCourierBuffer, "v ;x"sv},
    {"a section name may begin with ';'", "[;Number]\r\n1=x\r\n"sv, ";Number", "1", "0-0", kCourierBuffer, "x"sv},

    // Quotes: one matching pair around the whole value goes.
    {"double quotes removed", "[Number]\r\n1=\"a b\"\r\n"sv, "Number", "1", "0-0", kCourierBuffer, "a b"sv},
    {"single quotes removed", "[Number]\r\n1='a' \r\n"sv, "Number", "1", "0-0", kCourierBuffer, "a"sv},
    {"mismatched quotes kept", "[Number]\r\n1=\"a'\r\n"sv, "Number", "1", "0-0", kCourierBuffer, "\"a'"sv},
    {"lone quote kept", "[Number]\r\n1=\"\r\n"sv, "Number", "1", "0-0", kCourierBuffer, "\""sv},
    {"empty quotes give empty text", "[Number]\r\n1=\"\"\r\n"sv, "Number", "1", "0-0", kCourierBuffer, ""sv},
    {"only the outer pair goes", "[Number]\r\n1=\"a\"b\"\r\n"sv, "Number", "1", "0-0", kCourierBuffer, "a\"b"sv},
    {"quoted value, buffer one past the text", kQuotedFile, "Number", "1", "0-0", 5, "abc"sv},
    {"quoted value, buffer of text plus one quote loses a character", kQuotedFile, "Number", "1", "0-0", 4, "ab"sv},

    // Only the first of a name counts.
    {"key given twice: the first wins", "[Number]\r\n1=x\r\n1=y\r\n"sv, "Number", "1", "0-0", kCourierBuffer, "x"sv},
    {"section given twice: only the first is searched", "[Number]\r\n1=x\r\n[Other]\r\n[number]\r\n2=y\r\n"sv, "Number",
     "2", "0-0", kCourierBuffer, "0-0"sv},
    {"line without '=' gives the default", "[Number]\r\n1\r\n"sv, "Number", "1", "0-0", kCourierBuffer, "0-0"sv},
    {"line without '=' hides a later value", "[Number]\r\n1\r\n1=x\r\n"sv, "Number", "1", "0-0", kCourierBuffer,
     "0-0"sv},
    {"key before any section is in no named section", "1=x\r\n[Number]\r\n2=y\r\n"sv, "Number", "1", "0-0",
     kCourierBuffer, "0-0"sv},
    {"empty file gives the default", ""sv, "Number", "1", "0-0", kCourierBuffer, "0-0"sv},

    // Line ends.
    {"LF line ends", "[Number]\n1=x\n2=y\n"sv, "Number", "2", "0-0", kCourierBuffer, "y"sv},
    {"bare CR line ends", "[Number]\r1=x\r2=y\r"sv, "Number", "2", "0-0", kCourierBuffer, "y"sv},
    {"mixed line ends, none at the end", "[Number]\n\r\n\r1=x\r\r2=y"sv, "Number", "2", "0-0", kCourierBuffer, "y"sv},

    // The buffer: bufferSize-1 bytes, never half a double-byte character.
    {"long ASCII value cut to 10239 bytes", kept("[Number]\r\n1=" + std::string(12000, 'a') + "\r\n"), "Number", "1",
     "0-0", kCourierBuffer, kept(std::string(10239, 'a'))},
    {"long double-byte value cut to 10238 bytes", kept("[Number]\r\n1=" + repeated(kZhong, 6000) + "\r\n"), "Number",
     "1", "0-0", kCourierBuffer, kept(repeated(kZhong, 5119))},
    {"long mixed value cut to 10239 bytes", kept("[Number]\r\n1=a" + repeated(kZhong, 6000) + "\r\n"), "Number", "1",
     "0-0", kCourierBuffer, kept("a" + repeated(kZhong, 5119))},
    {"short buffer drops a character that does not fit", "[Number]\r\n1=\xD6\xD0\xCE\xC4"sv, "Number", "1", "0-0", 4,
     kZhong},  // 中文
    {"quoted double-byte value, buffer of text plus one quote", "[Number]\r\n1=\"\xD6\xD0\xCE\xC4\""sv, "Number", "1",
     "0-0", 3, kZhong},

    // GBK: trail bytes that look like syntax are part of their character.
    {"value with trail bytes 0x5C 0x5B 0x5D", "[Number]\r\n1=\x81\x5C\x81\x5B\x81\x5D\r\n"sv, "Number", "1", "0-0",
     kCourierBuffer, "\x81\x5C\x81\x5B\x81\x5D"sv},  // 乗乕乚
    {"key name with trail byte 0x5C", "[Number]\r\n\x81\x5C=x\r\n"sv, "Number", "\x81\x5C", "0-0", kCourierBuffer,
     "x"sv},
    {"a '[' line with trail byte 0x5D is a header, not a key", "[Number]\r\n[\x81\x5D=x\r\n"sv, "Number", "[\x81\x5D",
     "0-0", kCourierBuffer, "0-0"sv, kWineDiffers},
    {"trail byte 0x5D does not close a header", "[\x81\x5D=x\r\n1=y\r\n"sv, "\x81\x5D=x", "1", "0-0", kCourierBuffer,
     "y"sv, kWineDiffers},
    {"header closed by the ']' before a trail byte 0x5D", "[\x81\x5D]\x81\x5D\r\n1=x\r\n"sv, "\x81\x5D", "1", "0-0",
     kCourierBuffer, "x"sv},
    {"double-byte name right before '='", "[Number]\r\n\xBC\xFC=\xD6\xB5\r\n"sv, "Number", "\xBC\xFC", "0-0",
     kCourierBuffer, "\xD6\xB5"sv},  // 键=值
    {"trail bytes that look like letters are not folded", "[\x81\x41]\r\n1=x\r\n"sv, "\x81\x61", "1", "0-0",
     kCourierBuffer, "0-0"sv},  // 丄 is not 乤

    // The default.
    {"trailing spaces of the default go", kNumberFile, "Number", "9", "dflt  ", kCourierBuffer, "dflt"sv},
    {"a default of spaces keeps one", kNumberFile, "Number", "9", "   ", kCourierBuffer, " "sv},
    {"quotes around the default go", kNumberFile, "Number", "9", "'q'", kCourierBuffer, "q"sv},

    // Unicode files: UTF-16 LE with its mark is read as Unicode and its text
    // converted to GBK, whatever the system's code page. Windows reads a UTF-16
    // BE or UTF-8 file as bytes of the code page, which loses the section
    // "Number" behind the mark; a list saved so by an editor is read as
    // Unicode too.
    {"UTF-16 LE", kUtf16LeFile, "Number", "1", "0-0", kCourierBuffer, kZhongWenZw},
    {"UTF-16 LE, names ignore ASCII case", kUtf16LeFile, "nUMBER", "1", "0-0", kCourierBuffer, kZhongWenZw},
    {"UTF-16 LE, missing key", kUtf16LeFile, "Number", "2", "0-0", kCourierBuffer, "0-0"sv},
    {"UTF-16 LE, the mark alone", "\xFF\xFE"sv, "Number", "1", "0-0", kCourierBuffer, "0-0"sv},
    {"UTF-16 LE, a character GBK lacks becomes '?'", "\xFF\xFE[\0N\0]\0\n\0k\0=\0a\0\x01\x0E\x2D\x4E\n\0"sv, "N", "k",
     "0-0", kCourierBuffer, "a?\xD6\xD0"sv},  // aก中
    {"UTF-16 BE", kUtf16BeFile, "Number", "1", "0-0", kCourierBuffer, kZhongWenZw},
    {"UTF-8", kUtf8File, "Number", "1", "0-0", kCourierBuffer, kZhongWenZw},
    {"UTF-8, a character GBK lacks becomes '?'", "\xEF\xBB\xBF[N]\nk=a\xE0\xB8\x81\xE4\xB8\xAD\n"sv, "N", "k", "0-0",
     kCourierBuffer, "a?\xD6\xD0"sv},  // aก中
    {"no mark: GBK bytes, never UTF-8", "[Number]\r\n1=caf\xC3\xA9\r\n"sv, "Number", "1", "0-0", kCourierBuffer,
     "caf\xC3\xA9"sv},  // café in UTF-8: other characters in GBK
};

}  // namespace quorvane::test
