#pragma once

#include <QPointer>

// Holds one secondary window. The window is created and loaded on first use and again after
// it has closed itself (it deletes itself on close); while it is open, a further use only
// shows it and brings it to the front. Modeless and without an owner, so the main window
// stays usable and the program keeps running while the window is open.
template <typename Window> class SecondaryWindow
{
public:
    Window *show()
    {
        // A closed window may still await its deferred deletion: it counts as unloaded.
        if (!m_window || !m_window->isVisible()) {
            m_window = new Window;
            m_window->load();
        }
        if (m_window->isMinimized())
            m_window->showNormal();
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return m_window;
    }

    // The open window, or null when it is not loaded.
    Window *window() const { return m_window; }

private:
    QPointer<Window> m_window;
};
