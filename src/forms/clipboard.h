#pragma once
// The clipboard, for UTF-16 text.

#include <string>
#include <string_view>

namespace lumo::forms {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool HasText() const = 0;
    // The clipboard's text; empty when it holds none.
    virtual std::u16string Text() const = 0;
    // Replaces the clipboard's contents with the text.
    virtual void SetText(std::u16string_view text) = 0;
};

}  // namespace lumo::forms
