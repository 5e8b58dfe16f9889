#pragma once
// The common part of every control: name, parent, place, visibility, enabling, hint, reading
// direction, font, focus, and the focus and key events.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "forms/component.h"
#include "forms/geometry.h"
#include "forms/keys.h"

namespace lumo::forms {

class Control;

// How a control sticks to its parent's client area. Aligned controls are laid out in the
// order top, bottom, left, right, client, each group in creation order; an aligned control
// keeps its height (top, bottom) or width (left, right) and takes the rest from the space left.
enum class Align : std::uint8_t { None, Top, Bottom, Left, Right, Client };

// What every control is created with.
struct ControlSpec {
    std::u16string name{};
    Control* parent = nullptr;  // a panel or tool bar of the same form; null: the form itself
    Bounds bounds{};            // in the parent's client area
    Align align = Align::None;
};

enum class FontCharset : std::uint8_t { Default, Oem };

struct Font {
    std::u16string name{};  // empty: the form's font
    // As the platform's LOGFONT height: negative, the character height in pixels; positive,
    // the cell height; 0, from pointSize (0 there too: the form's size).
    int height = 0;
    int pointSize = 0;
    bool bold = false;
    FontCharset charset = FontCharset::Default;
    friend bool operator==(const Font&, const Font&) = default;
};

class Control : public Component {
public:
    Control* Parent() const { return parent_; }
    Align GetAlign() const { return align_; }

    // Place in the parent's client area. An aligned control is put back in line by its parent.
    virtual Bounds GetBounds() const = 0;
    virtual void SetBounds(const Bounds& bounds) = 0;
    int Left() const { return GetBounds().left; }
    int Top() const { return GetBounds().top; }
    int Width() const { return GetBounds().width; }
    int Height() const { return GetBounds().height; }
    void SetLeft(int left) { auto b = GetBounds(); b.left = left; SetBounds(b); }
    void SetTop(int top) { auto b = GetBounds(); b.top = top; SetBounds(b); }
    void SetWidth(int width) { auto b = GetBounds(); b.width = width; SetBounds(b); }
    void SetHeight(int height) { auto b = GetBounds(); b.height = height; SetBounds(b); }

    virtual bool Visible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual std::u16string Hint() const = 0;
    virtual void SetHint(std::u16string_view hint) = 0;

    // Right-to-left reading order (and, for text, right alignment). Text stays in logical
    // order whatever the direction. A control starts with its form's direction.
    virtual bool RightToLeft() const = 0;
    virtual void SetRightToLeft(bool rightToLeft) = 0;

    virtual Font GetFont() const = 0;
    virtual void SetFont(const Font& font) = 0;

    virtual bool Focused() const = 0;
    // The control can take the focus: it is of a kind that does, and it and all its parents
    // are visible and enabled.
    virtual bool CanFocus() const = 0;
    // Gives the control the keyboard focus. Throws std::logic_error when it cannot take it or
    // its window is not shown ("Cannot focus a disabled or invisible window").
    virtual void SetFocus() = 0;

    // The control got the keyboard focus from another control of its form.
    std::function<void()> OnEnter;
    // Keys while the control has the focus; with the form's key preview on, the form's own
    // handlers run first (see Form).
    KeyHandler OnKeyDown;
    KeyHandler OnKeyUp;

protected:
    explicit Control(const ControlSpec& spec) : Component(spec.name), parent_(spec.parent), align_(spec.align) {}

private:
    Control* parent_;
    Align align_;
};

}  // namespace lumo::forms
