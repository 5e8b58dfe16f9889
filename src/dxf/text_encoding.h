#pragma once
// How a DXF file stores its strings: UTF-8 from AutoCAD 2007 on ($ACADVER AC1021 and later),
// before that the bytes of the code page $DWGCODEPAGE names. In both, "\U+XXXX" writes a
// character by its code, and "\M+nXXXX" a double-byte character of an East Asian code page n.

#include <string>
#include <string_view>

namespace lumo::dxf {

class TextEncoding {
public:
    enum class Kind { Utf8, Windows1255, Windows1252, Latin1, Unknown };

    // The encoding of a file with these header values (either may be empty: not in the file).
    // A file that does not name its code page was written on a machine of its own code page;
    // the machines Hebrew drawings come from have Windows-1255.
    static TextEncoding For(std::string_view acadVersion, std::string_view codePage);

    Kind kind() const noexcept { return kind_; }
    // What the file says of its text: "UTF-8", or its $DWGCODEPAGE name.
    const std::string& name() const noexcept { return name_; }
    // $ACADVER as the file gives it (empty when it does not).
    const std::string& version() const noexcept { return version_; }

    struct Decoded {
        std::u16string text;
        // False when the string holds what lumo cannot read exactly: a "\M+" character, a byte of a
        // code page lumo has no table for, bytes that are no UTF-8. Such a string is shown as
        // well as it can be and never rewritten.
        bool exact = true;
    };
    // A stored string as the CAD program reads it. In a multiline text "\\" is an escaped
    // backslash, never the start of an escape.
    Decoded Decode(std::string_view stored, bool multiline) const;

    // A string as the file stores it; a character the code page cannot hold becomes "\U+XXXX".
    std::string Encode(std::u16string_view text) const;

private:
    TextEncoding(Kind kind, std::string name, std::string_view version) : kind_(kind), name_(std::move(name)), version_(version) {}

    Kind kind_;
    std::string name_;
    std::string version_;
};

}  // namespace lumo::dxf
