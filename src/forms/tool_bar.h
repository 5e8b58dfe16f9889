#pragma once
// A tool bar and its buttons. A tool button's parent is its tool bar; other controls on a tool
// bar (an edit, a spin button) are ordinary children of it.
//
// Check-style buttons stay down when clicked. Adjacent grouped check buttons of one tool bar
// (in creation order) form a group: at most one of them is down, and pressing one, by a click
// or by SetDown(true), releases the others. A click on the down button of a group leaves it
// down unless AllowAllUp is set.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "forms/control.h"

namespace lumo::forms {

class ToolBar : public Control {
protected:
    using Control::Control;
};

enum class ToolButtonStyle : std::uint8_t { Button, Check, Separator };

// The pictures every tool bar has, by image index (a backend draws them in this order).
namespace picture {
inline constexpr int Hebrew = 0;      // "He"
inline constexpr int English = 1;     // "En"
inline constexpr int Degree = 2;      // U+00B0
inline constexpr int PlusMinus = 3;   // U+00B1
inline constexpr int Diameter = 4;    // U+00F8
inline constexpr int SoftHyphen = 5;  // U+00AD, drawn as a hyphen
inline constexpr int Macron = 6;      // U+00AF
// The multiline editor's commands.
inline constexpr int Copy = 16;
inline constexpr int Cut = 17;
inline constexpr int Paste = 18;
inline constexpr int Undo = 19;
inline constexpr int AlignRight = 20;
inline constexpr int AlignLeft = 21;
inline constexpr int Open = 22;
inline constexpr int Save = 23;
// The find-and-replace editor's replace run.
inline constexpr int Replace = 24;
}  // namespace picture

class ToolButton : public Control {
public:
    virtual std::u16string Caption() const = 0;
    virtual void SetCaption(std::u16string_view caption) = 0;
    // The picture shown, an index into the tool bar's pictures; -1 for none.
    virtual int ImageIndex() const = 0;
    virtual void SetImageIndex(int index) = 0;
    virtual ToolButtonStyle Style() const = 0;
    virtual void SetStyle(ToolButtonStyle style) = 0;
    virtual bool Grouped() const = 0;
    virtual void SetGrouped(bool grouped) = 0;
    virtual bool AllowAllUp() const = 0;
    virtual void SetAllowAllUp(bool allow) = 0;
    // Pressed (check style). Setting it runs no OnClick.
    virtual bool Down() const = 0;
    virtual void SetDown(bool down) = 0;

    // Runs OnClick only, as a program's click does (no change of Down).
    virtual void Click() = 0;

    // The user's click: after a check button's Down has changed.
    std::function<void()> OnClick;

protected:
    using Control::Control;
};

}  // namespace lumo::forms
