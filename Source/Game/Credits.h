#pragma once
// The credits screen: three pages of text (the maker's credits, the publisher's credits and the legal
// notices) chosen with buttons along the top, and OK back to the screen that opened it.

#include "Game/ButtonPanel.h"

enum eCreditsPage
{
    CREDITS_MAKER = 1,
    CREDITS_PUBLISHER = 2,
    CREDITS_LEGAL = 3,
};

class cZarunCredits : public cButtonPanel, public IButtonPanelListener
{
public:
    cZarunCredits();

    int Draw() override;
    int Build() override;
    int OnButtonClicked(IButtonPanel* panel, int index) override;

    // Latches the page's button among the two credit pages; the legal button is left as it is.
    void SetPage(int page);
    int GetPage() const { return m_page; }

private:
    int m_page = CREDITS_MAKER;
};

IButtonPanel* CreateZarunCredits();
