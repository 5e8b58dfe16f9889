#pragma once
// The screen: its monitors and pixel density.

#include <optional>
#include <vector>

#include "forms/geometry.h"

namespace lumo::forms {

struct Monitor {
    Rect bounds{};    // the whole monitor, in screen coordinates
    Rect workArea{};  // without the task bar and docked tool windows
    bool primary = false;
    friend bool operator==(const Monitor&, const Monitor&) = default;
};

class Screen {
public:
    virtual ~Screen() = default;
    virtual std::vector<Monitor> Monitors() const = 0;
    // Logical pixels per inch (96 at 100 %).
    virtual int PixelsPerInch() const = 0;

    // The monitor that holds the point, if any.
    std::optional<Monitor> MonitorAt(Point p) const {
        for (const auto& m : Monitors()) {
            if (m.bounds.Contains(p)) return m;
        }
        return std::nullopt;
    }
    // The primary monitor (the first one when none is marked).
    std::optional<Monitor> Primary() const {
        const auto all = Monitors();
        for (const auto& m : all) {
            if (m.primary) return m;
        }
        if (all.empty()) return std::nullopt;
        return all.front();
    }
};

}  // namespace lumo::forms
