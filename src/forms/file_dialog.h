#pragma once
// The open and save file dialogs of a form.

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/component.h"

namespace lumo::forms {

enum class FileDialogKind : std::uint8_t { Open, Save };

class FileDialog : public Component {
public:
    virtual FileDialogKind Kind() const = 0;
    // As the platform's filters: "Text files(*.txt)|*.txt|All files|*.*".
    virtual std::u16string Filter() const = 0;
    virtual void SetFilter(std::u16string_view filter) = 0;
    // The file shown at first, and after a confirmed dialog the chosen one (a full path, no
    // extension added).
    virtual std::u16string FileName() const = 0;
    virtual void SetFileName(std::u16string_view fileName) = 0;

    // Shows the dialog modally; true when the user confirmed a file.
    virtual bool Execute() = 0;

protected:
    using Component::Component;
};

}  // namespace lumo::forms
