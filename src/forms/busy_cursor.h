#pragma once
// The hourglass while something takes a while:
//
//     forms::BusyCursor busy(backend);   // hourglass until `busy` goes
//
// Scopes nest; the normal cursor comes back when the outermost one ends.

#include "forms/backend.h"

namespace lumo::forms {

class BusyCursor {
public:
    explicit BusyCursor(Backend& backend) : backend_(backend) { backend_.BeginBusyCursor(); }
    ~BusyCursor() { backend_.EndBusyCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Backend& backend_;
};

}  // namespace lumo::forms
