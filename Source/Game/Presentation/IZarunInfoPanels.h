#pragma once
// The info panels beside the map, as the rules ask for them: by subject.

enum eInfoPanelSubject : int
{
    INFO_PANEL_LEVEL = 0,
    INFO_PANEL_VIZIER = 1,
    INFO_PANEL_ADVISOR = 2,
    INFO_PANEL_RETIRING_ADVISOR = 3,
    INFO_PANEL_NEXT_ADVISOR = 4,
};

// The active panel showing, or about to show, the subject slides out.
void DismissInfoPanel(int subject);
