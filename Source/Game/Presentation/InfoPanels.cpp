/*
 * Runs three sliding panels that are shared out among the subjects. A manager keeps each panel in
 * an active or a free list; ShowInfoPanel and ReplaceInfoPanel pick a panel, give it the subject
 * and put it at the end of the active list, whose order also decides how far down a new panel is
 * placed. Refresh gathers frame, portrait and texts from the game, the message table or the stored
 * vizier texts. After that Update moves the panel by its slide state and hands it back to the free
 * list once it is out with nothing pending.
 */
#include "Game/Presentation/InfoPanels.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <list>

#include "Fonts/FontManager.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/Presentation/IZarunGamePortrayal.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/MessageManager.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/GameVariant.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/LevelState.h"
#include "Gui/GraphicsModel.h"
#include "Gui/GuiLayout.h"
#include "Util/InternedName.h"

namespace
{
constexpr int kPanelCount = 3;
constexpr int kPanelRegion = 5;
constexpr float kPanelDepth = 24.5f;
constexpr float kSlideSpeed = 2.857142925262451f;  // a whole slide in 0.35 s
// At slide 1 a frame 200 wide stands 300 to the left of its place, so it is beyond its own width
// away.
constexpr float kOffPlaceFactor = 1.5f;
constexpr float kTextMargin = 4.0f;
constexpr float kPortraitGap = 2.0f;
constexpr int kFrameMargins = 8;
constexpr int kPortraitOverlap = 4;

const char* PanelFont()
{
    static const char* const font = InternName("arial10");
    return font;
}

struct cInfoPanelManager
{
    // Panels are taken from the back of the free list, so the last of the array is used first.
    cInfoPanelManager()
    {
        for (cInfoPanel& panel : panels)
            free.push_back(&panel);
    }

    cInfoPanel panels[kPanelCount];
    std::list<cInfoPanel*> active;
    std::list<cInfoPanel*> free;
    // The vizier's texts, kept while its panel slides.
    std::string vizierPanelText;
    std::string vizierPopupText;
};

cInfoPanelManager& Manager()
{
    static cInfoPanelManager manager;
    return manager;
}

cInfoPanel* FindActive(int subject)
{
    for (cInfoPanel* panel : Manager().active)
        if (panel->Wants(subject))
            return panel;
    return nullptr;
}

bool IsFree(cInfoPanel* panel)
{
    const std::list<cInfoPanel*>& free = Manager().free;
    return std::find(free.begin(), free.end(), panel) != free.end();
}

void MoveToFree(cInfoPanel* panel)
{
    // Keeps a panel from entering the free list twice, since both Refresh and Activate may send
    // the same one here.
    if (IsFree(panel))
        return;
    Manager().active.remove(panel);
    Manager().free.push_back(panel);
}

// To the end of the active list while it has something to show.
cInfoPanel* Activate(cInfoPanel* panel)
{
    // Refresh may just have emptied the panel, when a level has no title; the caller then gets
    // null.
    if (!panel->HasAnySubject()) {
        MoveToFree(panel);
        return nullptr;
    }
    // Taking the panel out of both lists first leaves it with a single entry, now the last of the
    // active ones.
    Manager().free.remove(panel);
    Manager().active.remove(panel);
    Manager().active.push_back(panel);
    return panel;
}

// The frames of the panels standing before this one in the active list (all of them when it is not there).
float StackHeightBefore(const cInfoPanel* panel)
{
    // With frames of 60 and 80 ahead of it a panel gets 140. ShowInfoPanel fills a free panel
    // before it activates it, so such a panel is placed below all the active ones.
    float height = 0.0f;
    for (const cInfoPanel* other : Manager().active) {
        if (other == panel)
            break;
        if (other->HasAnySubject())
            height += other->FrameHeight();
    }
    return height;
}

sVector2 ModelSize(IGraphicsModel* model)
{
    sVector2 size;
    if (model != nullptr) {
        const sGraphicsModelState state;
        model->GetSize(&size.x, &size.y, &state);
    }
    return size;
}

IGraphicsModel* ModelNamed(const char* name)
{
    return name ? GetGraphicsModel(InternName(name)) : nullptr;
}

// The Message of a portrayal row named by the format and the advisor's id; empty when missing.
const char* AdvisorRowText(const char* format, const char* advisorId)
{
    // A missing portrayal, table, id or row all end in an empty text, so callers need no null
    // check. A found text still belongs to the table and is copied by TakeTexts.
    IZarunGamePortrayal* portrayal = GetGamePortrayal();
    cMessageManager* table = portrayal ? portrayal->GetMessageTable() : nullptr;
    if (table == nullptr || advisorId == nullptr)
        return "";
    sInternedName name;
    InternNameF(name, format, advisorId);
    const sMessageEntry* entry = table->FindEntry(name);
    return entry ? entry->message : "";
}

std::string Formatted(const char* format, const char* text, int number = 0)
{
    // Longer results are cut to 1023 characters, the popup limit. Formats without a %d simply
    // ignore the number.
    char buffer[cInfoPanel::kPopupTextLimit + 1];
    std::snprintf(buffer, sizeof buffer, format, text, number);
    return buffer;
}

} // namespace

cInfoPanel::cInfoPanel()
{
    m_depth = kPanelDepth;
    Invalidate();
}

void cInfoPanel::Reset()
{
    // The lists are left alone here; callers follow this with MoveToFree or rebuild the lists
    // themselves.
    m_subject = -1;
    m_pending = -1;
    m_state = INFO_PANEL_IDLE;
    m_slide = 1.0f;
}

float cInfoPanel::FrameHeight() const
{
    return ModelSize(m_frame.Get()).y;
}

void cInfoPanel::SetSubject(int subject)
{
    // ShowInfoPanel's refresh flag clears m_subject beforehand to get past this test.
    if (subject == m_subject)
        return;
    // Only an idle panel takes a subject at once. A shown one is sent out first, and Update calls
    // this again with the pending subject when it has become idle.
    if (m_state != INFO_PANEL_IDLE) {
        m_pending = subject;
        m_state = INFO_PANEL_SLIDING_OUT;
        return;
    }
    m_subject = subject;
    // Must be set before Refresh, which may put the panel back to idle; the other way round an
    // emptied panel would slide in.
    m_state = INFO_PANEL_SLIDING_IN;
    Refresh();
}

void cInfoPanel::Refresh()
{
    // The small frame is the default; TakeAdvisorTexts swaps it for the big one for the current
    // advisor.
    m_frame.Reset(ModelNamed("panel_small"));
    m_portrait.Reset();
    m_panelText.clear();
    m_popupText.clear();
    switch (m_subject) {
    case INFO_PANEL_LEVEL:
        // Nothing to show: the panel gives up its subject and leaves before it is placed or
        // wrapped.
        if (!TakeLevelTexts()) {
            Reset();
            MoveToFree(this);
            return;
        }
        break;
    case INFO_PANEL_VIZIER:
        m_portrait.Reset(ModelNamed("vizier"));
        TakeTexts(Manager().vizierPanelText.c_str(), Manager().vizierPopupText.c_str());
        break;
    default:
        TakeAdvisorTexts();
        break;
    }
    Place();
    if (m_frame) {
        const sVector2 frame = ModelSize(m_frame.Get());
        // Place must have run before this. From here on Update changes only the x of the
        // rectangle.
        const sFloatRect rect{m_targetX, m_targetY, frame.x, frame.y};
        SetRect(&rect);
        Wrap(WrapWidth(frame.x));
    } else {
        // Without a frame there is no width to keep to.
        Wrap(INT_MAX);
    }
}

bool cInfoPanel::TakeLevelTexts()
{
    IZarunGame* game = GetGame();
    const char* variantTitle = nullptr;
    const char* abstract = nullptr;
    if (game == nullptr || game->GetVariantTitle(&variantTitle, &abstract) != 0 || variantTitle == nullptr)
        return false;
    sLevelText level;
    game->GetLevelText(&level);
    const bool titled = level.title != nullptr && *level.title != '\0';
    // The level's title goes on a second line; an untitled level gets no empty line.
    const std::string panelText = titled ? std::string(variantTitle) + "\n" + level.title : std::string(variantTitle);
    TakeTexts(panelText.c_str(), level.message ? level.message : "");
    m_portrait.Reset(ModelNamed("vizier"));
    return true;
}

void cInfoPanel::TakeAdvisorTexts()
{
    IZarunGame* game = GetGame();
    if (game == nullptr)
        return;
    const bool candidate = m_subject == INFO_PANEL_NEXT_ADVISOR;
    // The coming advisor is read from the level state, the current and the retiring one from the
    // progress.
    const int advisor = candidate ? game->GetLevelState()->advisorCandidate : game->GetProgress()->advisor;
    const char* id = GetAdvisorId(advisor);
    // The panel then stays as Refresh left it, with the small frame and empty texts.
    if (id == nullptr)
        return;
    const char* name = GetAdvisorDisplayName(advisor);
    const char* summary = AdvisorRowText("AdvisorSummary%s", id);
    if (m_subject == INFO_PANEL_ADVISOR) {
        m_frame.Reset(ModelNamed("panel_big"));
        // The current advisor's panel carries the large portrait itself, which is why HandleEvent
        // adds no suffix for this subject.
        m_portrait.Reset(ModelNamed(Formatted("%s_portrait", id).c_str()));
        TakeTexts(summary, AdvisorRowText("GainAdvisor%s", id));
    } else if (m_subject == INFO_PANEL_RETIRING_ADVISOR) {
        m_portrait.Reset(ModelNamed(id));
        TakeTexts(Formatted("%s will retire after this level.", name).c_str(), summary);
    } else if (candidate) {
        m_portrait.Reset(ModelNamed(id));
        TakeTexts(Formatted("%s will join you if %d cities survive.", name, game->GetLevelState()->citiesToKeep).c_str(),
                  summary);
    }
}

void cInfoPanel::TakeTexts(const char* panelText, const char* popupText)
{
    // Null counts as empty. The limits cut the texts at 255 and 1023 characters.
    m_panelText.assign(panelText ? panelText : "");
    m_popupText.assign(popupText ? popupText : "");
    if (m_panelText.size() > kPanelTextLimit)
        m_panelText.resize(kPanelTextLimit);
    if (m_popupText.size() > kPopupTextLimit)
        m_popupText.resize(kPopupTextLimit);
}

void cInfoPanel::Place()
{
    IZarunGameRenderer* renderer = GetGameRenderer();
    const sFloatRect* region = renderer ? renderer->GetScreenRegion(kPanelRegion) : nullptr;
    const sFloatRect origin = region ? *region : sFloatRect{};
    m_targetX = origin.x;
    m_targetY = origin.y + StackHeightBefore(this);
}

int cInfoPanel::WrapWidth(float frameWidth) const
{
    // A frame of 200 with a portrait of 40 leaves 200 - 8 - (40 - 4) = 156 for the text.
    int width = static_cast<int>(frameWidth) - kFrameMargins;
    if (m_portrait)
        width -= static_cast<int>(ModelSize(m_portrait.Get()).x) - kPortraitOverlap;
    return width;
}

void cInfoPanel::Wrap(int width)
{
    // The result holds offsets into m_panelText, so every change of that text needs a new wrap
    // before the next Draw.
    WrapText(&m_lines, m_panelText.c_str(), width, GetGraphicsFont(PanelFont()), nullptr);
}

void cInfoPanel::SetText(const char* panelText, const char* popupText)
{
    TakeTexts(panelText, popupText);
    Wrap(WrapWidth(m_bounds.width));
}

int cInfoPanel::Update(float dt)
{
    // Returns 1 only when a shown panel is already in place and nothing moved.
    switch (m_state) {
    case INFO_PANEL_IDLE:
        m_slide = 1.0f;
        // A waiting subject is started here, one update after the slide out ended. The pending
        // field is cleared first, so the subject is not started again at the next idle update.
        if (m_pending >= 0) {
            const int pending = m_pending;
            m_pending = -1;
            SetSubject(pending);
        } else {
            m_subject = -1;
            MoveToFree(this);
        }
        return 0;
    case INFO_PANEL_SLIDING_OUT:
        // A dt of 0.07 moves the slide by 0.2, so five such steps take the panel all the way.
        m_slide += dt * kSlideSpeed;
        if (m_slide >= 1.0f) {
            m_slide = 1.0f;
            m_state = INFO_PANEL_IDLE;
        }
        break;
    case INFO_PANEL_SLIDING_IN:
        m_slide -= dt * kSlideSpeed;
        if (m_slide <= 0.0f) {
            m_slide = 0.0f;
            m_state = INFO_PANEL_SHOWN;
        }
        break;
    default:
        // The exact comparison works because the slide in ends by setting 0 itself.
        if (m_slide == 0.0f)
            return 1;
        m_slide = 0.0f;
        break;
    }
    if (m_frame) {
        // With the target at 10, a frame of 200 and a slide of 0.5 the panel stands at 10 - 150 =
        // -140.
        const float x = m_targetX - ModelSize(m_frame.Get()).x * m_slide * kOffPlaceFactor;
        if (x != m_bounds.x) {
            sFloatRect rect = m_bounds;
            rect.x = x;
            SetRect(&rect);
        }
    }
    return 0;
}

int cInfoPanel::Draw()
{
    if (!m_frame || m_state == INFO_PANEL_IDLE)
        return 1;
    const sFloatRect& rect = m_bounds;
    const sGraphicsModelState modelState;
    // Models are placed by their centre, the rectangle by its corner.
    const float centre[2] = {rect.x + 0.5f * rect.width, rect.y + 0.5f * rect.height};
    m_frame->Draw(centre, 0.0f, &modelState);

    float textX = rect.x + kTextMargin;
    if (m_portrait) {
        const float portraitWidth = ModelSize(m_portrait.Get()).x;
        const float position[2] = {textX + 0.5f * portraitWidth, rect.y + 0.5f * rect.height};
        m_portrait->Draw(position, 0.0f, &modelState);
        textX += portraitWidth + kPortraitGap;
    }

    cGraphicsFontBase* font = GetGraphicsFont(PanelFont());
    if (font == nullptr)
        return 0;
    float letterWidth = 0.0f;
    float letterHeight = 0.0f;
    font->MeasureText(&letterWidth, &letterHeight, "X");
    const float lineHeight = static_cast<float>(static_cast<int>(letterHeight));
    // The offsets hold one entry more than there are lines: four offsets make three lines.
    const std::size_t count = m_lines.offsets.empty() ? 0 : m_lines.offsets.size() - 1;
    // Centres the block of lines: three lines of 14 in a frame of 80 start 19 below its top.
    float lineY = rect.y + (rect.height - lineHeight * static_cast<float>(count)) * 0.5f;
    sGraphicsModelState black;
    // Alpha comes first, so this is opaque black.
    black.color = {1.0f, 0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < count; ++i, lineY += lineHeight)
        font->DrawText(WrappedLineText(m_panelText, m_lines, i).c_str(), textX, lineY, &black, 0);
    return 0;
}

int cInfoPanel::HandleEvent(const sGuiEvent* event)
{
    if (event->type != GUI_BUTTON_DOWN || event->count != 1 || m_popupText.empty())
        return 0;
    const char* portraitName = nullptr;
    if (m_portrait)
        m_portrait->GetName(&portraitName);
    std::string picture = portraitName ? portraitName : "";
    // The popup takes the large version, so "vizier" becomes "vizier_portrait". The current
    // advisor's model already has that ending in its name.
    if (portraitName != nullptr && m_subject != INFO_PANEL_ADVISOR)
        picture += "_portrait";
    sPopupRequest request(m_popupText.c_str());
    request.SetPicture(portraitName ? picture.c_str() : nullptr);
    ShowPopup(request);
    return 0;
}

cInfoPanel* ShowInfoPanel(int subject, int flags)
{
    cInfoPanel* panel = FindActive(subject);
    if (panel == nullptr) {
        if (Manager().free.empty())
            return nullptr;
        // The panel is still in the free list while it gets its subject; Activate moves it
        // afterwards.
        panel = Manager().free.back();
    }
    if (flags & INFO_PANEL_REFRESH)
        panel->ForgetSubject();
    panel->SetSubject(subject);
    return Activate(panel);
}

cInfoPanel* ReplaceInfoPanel(int oldSubject, int newSubject)
{
    // Keeps two panels from holding the same subject. The emptied panel disappears at once,
    // without sliding, because Draw skips idle panels.
    if (cInfoPanel* wantingNew = FindActive(newSubject)) {
        wantingNew->Reset();
        MoveToFree(wantingNew);
    }
    cInfoPanel* panel = FindActive(oldSubject);
    if (panel == nullptr) {
        if (Manager().free.empty())
            return nullptr;
        panel = Manager().free.back();
    }
    // A panel that shows the old subject is busy, so it slides out and brings the new one in
    // afterwards.
    panel->SetSubject(newSubject);
    return Activate(panel);
}

void DismissInfoPanel(int subject)
{
    cInfoPanel* panel = FindActive(subject);
    if (panel == nullptr)
        return;
    // A dismissed subject must not come back in once the panel is out.
    if (panel->GetPending() == subject)
        panel->DropPending();
    // The panel stays active until Update finds it idle. If another subject is pending, that one
    // slides in next.
    panel->SlideOut();
}

void SetInfoPanelText(int subject, const char* panelText, const char* popupText)
{
    // Stored even when no panel shows the vizier, because Refresh reads the texts from here. For
    // other subjects the text reaches only a panel showing them now and lasts until its next
    // Refresh.
    if (subject == INFO_PANEL_VIZIER) {
        Manager().vizierPanelText = panelText ? panelText : "";
        Manager().vizierPopupText = popupText ? popupText : "";
    }
    for (cInfoPanel* panel : Manager().active)
        if (panel->GetSubject() == subject)
            panel->SetText(panelText, popupText);
}

void ResetInfoPanels()
{
    cInfoPanelManager& manager = Manager();
    // Both lists are emptied before the refill, so no panel is listed twice and the starting order
    // returns.
    manager.active.clear();
    manager.free.clear();
    for (cInfoPanel& panel : manager.panels) {
        panel.Reset();
        manager.free.push_back(&panel);
    }
    manager.vizierPanelText.clear();
    manager.vizierPopupText.clear();
}

void ShowInfoPanels()
{
    // Idle panels go into the layout too; their Draw does nothing until they get a subject.
    for (cInfoPanel& panel : Manager().panels)
        ShowGuiElement(&panel);
}

void HideInfoPanels()
{
    for (cInfoPanel& panel : Manager().panels)
        HideGuiElement(&panel);
}

cInfoPanel& GetInfoPanel(int index)
{
    // The index must be 0 to 2; it is used unchecked.
    return Manager().panels[index];
}
