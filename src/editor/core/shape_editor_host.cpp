#include "editor/core/shape_editor_host.h"

#include "platform/settings_store.h"
#include "platform/wait.h"

platform::Answer ShapeEditorHost::MessageBox(const QString &text, platform::Buttons buttons,
                                             const QString &title, platform::Icon icon)
{
    return platform::messageBox(text, buttons, title, icon);
}

void ShapeEditorHost::ProcessEvents()
{
    platform::processEvents();
}

QString ShapeEditorHost::GetSetting(const QString &key, const QString &defaultValue)
{
    return platform::GetSetting(key, defaultValue);
}

void ShapeEditorHost::SaveSetting(const QString &key, const QString &value)
{
    platform::SaveSetting(key, value);
}

void ShapeEditorHost::SaveSettings(const platform::SettingValues &values)
{
    platform::SaveSettings(values);
}

EditorBusyGuard::EditorBusyGuard(ShapeEditorHost &host) : m_host(host)
{
    if (m_host.m_busyDepth++ == 0)
        m_host.SetWindowEnabled(false);
    m_pointer.emplace();
}

EditorBusyGuard::~EditorBusyGuard()
{
    m_pointer.reset();
    if (--m_host.m_busyDepth == 0)
        m_host.SetWindowEnabled(true);
}

void OutlineBefore::ReanchorDrillsIfChanged(const ShapeEditorState &state, ShapeEditorHost &host) const
{
    // Without a feature there is nothing to place: the caller's redraw is the only one.
    if (state.CentreDrills.size() < 2 || !Changed(state))
        return;
    // The conversions and the box check work on the changed outline's measures.
    host.RefreshShape();
    host.AdjustDrillFeaturesToEdge();
}
