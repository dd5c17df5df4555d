#pragma once

#include "platform/core/Component.h"

// Base of every screen: shown by switching its object on, hidden by switching it off, and
// destroyed on close when `isDestroyOnClose` is set. Screens override the hooks and call the
// base so the open / close log lines stay.
class UICanvas : public eng::Component {
public:
    bool isDestroyOnClose = false;

    // The screen's own object is switched on (itself, whatever its parents).
    virtual bool IsOpening() const;
    virtual void Open();
    virtual void OnOpenCanvas();
    virtual void Close();
    virtual void OnCloseCanvas();
};
