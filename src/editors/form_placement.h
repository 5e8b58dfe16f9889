#pragma once
// A window that keeps its placement (and a few of its controls' properties) between runs: a form
// component over the settings store. Attached with Form::AddComponent, it restores when the
// window shows, before the window's own show handling, and saves when the window has agreed to
// close (or, if it was shown and never did, when it is destroyed). The window's values lie at the path named
// by its storage path, "%FORM_NAME%" standing for the form's name ("frmmtext").
//
// Values: "ShowCmd", "Flags", "PixelsPerInch" (integers), "MinMaxPos" ("x,y,x,y": the minimized
// then the maximized position) and "NormPos" ("left,top,right,bottom" of the normal rectangle)
// (strings), and each stored property "Component.Property" as "Component_Property" ("TRUE" or
// "FALSE").
//
// Restoring: the normal rectangle only when it was saved at the screen's present pixel density,
// runs left to right, and has its top left corner and the pixel inside its bottom right corner
// on a monitor; else the window keeps its designed place. A stored maximized state maximizes;
// every other state, minimized included, opens the window normal: a modal editor without a
// minimize box opened minimized would leave the CAD program waiting behind a window nobody sees.
// A value missing or not understood keeps what the window has.
//
// Saving errors (a registry or file that cannot be written) go to the form's error box; the
// window closes all the same.

#include <functional>
#include <string>
#include <vector>

#include "fonts/TfrmFonts.h"
#include "forms/form_component.h"
#include "forms/screen.h"
#include "storage/settings_store.h"

namespace lumo::editors {

// A Boolean property the window keeps, by its designer name "CheckBox1.Checked".
struct StoredProperty {
    std::string name;
    std::function<bool()> read;
    // Sets the property as the window's own handling of a change would (the check box's click).
    std::function<void(bool)> restore;
};

// The value name of a stored property: "CheckBox1.Checked" -> "CheckBox1_Checked".
std::string StoredValueName(std::string_view property);

class FormPlacement final : public forms::FormComponent {
public:
    FormPlacement(storage::SettingsStore& store, const forms::Screen& screen, std::u16string storagePath,
                  std::vector<StoredProperty> properties = {});

    void BeforeShow(forms::Form& form) override;
    void Closed(forms::Form& form) override;
    void BeforeDestroy(forms::Form& form) override;

private:
    std::string PathOf(const forms::Form& form) const;
    void Save(forms::Form& form);

    storage::SettingsStore& store_;
    const forms::Screen& screen_;
    std::u16string storagePath_;
    std::vector<StoredProperty> properties_;
    // Nothing to save until the window has shown: a window freed unseen (a block without
    // attributes) must not overwrite what the last run stored with its designed place.
    bool saved_ = true;
};

// Attaches a FormPlacement over the holder's settings store to `form`; nothing when the holder
// has no store.
void KeepPlacement(forms::Form& form, TfrmFonts& frmFonts, const forms::Screen& screen, std::u16string storagePath,
                   std::vector<StoredProperty> properties = {});

}  // namespace lumo::editors
