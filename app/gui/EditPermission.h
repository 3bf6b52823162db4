#pragma once
// Whether table areas steer the selected file's conversion, and when the
// preview tells the user they do not. A spreadsheet output that arranges its
// cells from the text ignores table areas; edits stay allowed, but after some
// of them the user is offered the switch to detection based on borders.

class UserDefaults;

namespace dvpreview {

// The settings key of the tips switch.
inline constexpr const char* kShowModifyTipsKey = "Show Modify Tips";

class EditPermission {
public:
    // The tips switch is on unless the user turned it off.
    static bool ShowModifyTipsFrom(const UserDefaults* defaults);

    void setCanModifyTableGrid(bool can) { m_canModify = can; }
    bool canModifyTableGrid() const { return m_canModify; }
    void setShowModifyTips(bool show) { m_showModifyTips = show; }
    bool showModifyTips() const { return m_showModifyTips; }

    // After merging or splitting cells, adding or removing a line by a press
    // or moving an inner edge: the alert is due only with the tips switch off.
    bool modifyCheckWantsAlert() const { return !m_showModifyTips && !m_canModify; }
    // After drawing or resizing a table area, detection or a template load.
    bool directTestWantsAlert() const { return !m_canModify; }

private:
    bool m_canModify = true;
    bool m_showModifyTips = true;
};

}  // namespace dvpreview
