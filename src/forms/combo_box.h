#pragma once
// A combo box with an edit part and a drop-down list. The edit part is a text control like an
// edit line; choosing an item puts its text there.

#include <string>
#include <string_view>
#include <vector>

#include "forms/edit.h"

namespace lumo::forms {

class ComboBox : public CustomEdit {
public:
    virtual std::vector<std::u16string> Items() const = 0;
    virtual void SetItems(const std::vector<std::u16string>& items) = 0;
    virtual void AddItem(std::u16string_view item) = 0;
    // The chosen item, -1 for none. Setting an index puts that item's text in the edit part
    // (-1 empties it); OnChange runs when the text changes.
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int index) = 0;

protected:
    using CustomEdit::CustomEdit;
};

}  // namespace lumo::forms
