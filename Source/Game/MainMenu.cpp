/*
 * Runs the main menu, a panel wider than the screen that slides between its resting place, the
 * parchments and the high scores, and starts or resumes games from it. A click chooses a game
 * kind; ChooseGame tries the autosave and shows either the continue question or the parchment of
 * that kind, whose buttons lead to StartGame. The menu holds the selected game type, which the
 * parchments read, and it owns the parchments and updates the current one until it reports that it
 * has slid out. User progress decides which buttons are enabled and which ones sparkle.
 */
#include "Game/MainMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/ResourceManager.h"
#include "Game/FrontEnd.h"
#include "Game/GameServices.h"
#include "Game/Globals/GameGlobals.h"
#include "Game/OptionsPanel.h"
#include "Game/Presentation/AnimationTasks.h"
#include "Game/Presentation/IZarunGameRenderer.h"
#include "Game/Presentation/IZarunSound.h"
#include "Game/Presentation/IZarunTutorial.h"
#include "Game/Rules/GameProgress.h"
#include "Game/Rules/GameVariant.h"
#include "Game/Rules/IZarunGame.h"
#include "Game/Rules/IZarunStats.h"
#include "Game/Rules/ZarunGame.h"
#include "Game/Rules/ProgressVariantNames.h"
#include "Game/StoryScreens.h"
#include "Game/UserProfile.h"
#include "Graphics/Graphics2d.h"
#include "Graphics/ImageManager.h"
#include "Gui/DialogFrameModel.h"
#include "Gui/GuiLayout.h"
#include "Gui/ImageModels.h"
#include "Gui/TextModels.h"
#include "Objects/Goals.h"
#include "Objects/ObjectDB.h"
#include "Objects/ObjectPosition.h"
#include "Objects/SpriteObject.h"
#include "Objects/Tasks.h"
#include "Util/InternedName.h"

namespace
{
// Set by the constructor and cleared by the destructor. StartSelectedGame needs it because it runs
// as a task function without arguments.
cMainMenu* g_mainMenu = nullptr;

// Game types run from 0 (tutorial) to 4 (insane), and the menu button for type t is MENU_TUTORIAL
// + t, so the button order must follow the type order.
constexpr int kGameTypes = 5;
constexpr float kSlideSpeed = 524.0f;  // pixels per second
constexpr float kBelowScreen = 601.0f;
constexpr float kParchmentCentreX = 520.0f;
constexpr float kParchmentCentreY = 287.0f;
constexpr float kParchmentArea = 460.0f;
constexpr int kHitThreshold = 127;

// --- layouts --------------------------------------------------------------------------------------------
#define MENU_BUTTON(name, x, y, w, h) {true, x, y, w, h, {name ":0", name ":1", name ":2", "Empty"}}

// The order is fixed: click handling, the hover descriptions and Build use the index. Coordinates
// belong to the whole panel, which is wider than the screen. "Empty" marks a fourth model that
// Build replaces.
const sButtonDesc kMenuButtons[] = {
    MENU_BUTTON("button_classic", 844, 68, 150, 95),
    MENU_BUTTON("button_campaign", 838, 168, 164, 105),
    MENU_BUTTON("button_high_scores", 830, 276, 175, 105),
    MENU_BUTTON("button_options", 828, 384, 184, 78),
    MENU_BUTTON("button_quit", 820, 467, 200, 78),
    MENU_BUTTON("button_tutorial", 45, 70, 148, 72),
    MENU_BUTTON("button_easy", 40, 144, 160, 75),
    MENU_BUTTON("button_normal", 35, 222, 170, 80),
    MENU_BUTTON("button_hard", 31, 305, 179, 75),
    MENU_BUTTON("button_insane", 29, 384, 185, 77),
    MENU_BUTTON("button_back", 23, 468, 198, 80),
    {true, 662, 70, 0, 50, {"select_user", "select_user", "select_user", "select_user"}},
};
const sButtonPanelLayout kMenuLayout = {"MainMenuBackground", false, {}, static_cast<int>(std::size(kMenuButtons)),
                                        kMenuButtons, nullptr, false, {}, 0.0f, 0.0f};

// Indexed by menu button, for the first five buttons only; DrawDescription checks the range
// against this array's size.
const char* const kDescriptions[] = {
    "Explore the desert.\nBuild an Empire.\nDefeat barbarians.\n\nOr die trying.",
    "Recreate the exploits of legendary Pharaohs in these customized Zarun scenarios.",
    "View the high scores.",
    "Change sound, graphics, and other options.",
    "Exit Zarun",
};

// The lesson buttons come first, so an index below kLessonCount is also an index into kLessons.
// The start button must stay last, because DrawText sets the text above the last button.
const sButtonDesc kDifficultyButtons[] = {
    STATE_BUTTON_DESC("tutorial00", 474, 96, 50, 50),  STATE_BUTTON_DESC("tutorial01", 508, 114, 50, 50),
    STATE_BUTTON_DESC("tutorial02", 475, 132, 50, 50), STATE_BUTTON_DESC("tutorial03", 509, 150, 50, 50),
    STATE_BUTTON_DESC("tutorial04", 474, 168, 50, 50), STATE_BUTTON_DESC("tutorial05", 509, 186, 50, 50),
    STATE_BUTTON_DESC("tutorial06", 475, 204, 50, 50), STATE_BUTTON_DESC("tutorial07", 508, 222, 50, 50),
    STATE_BUTTON_DESC("tutorial08", 473, 242, 50, 50), STATE_BUTTON_DESC("tutorial09", 509, 258, 50, 50),
    STATE_BUTTON_DESC("tutorial10", 473, 278, 50, 50), STATE_BUTTON_DESC("playnow", 245, 485, 550, 46),
};
constexpr int kLessonCount = 11;
constexpr int kStartGameButton = 11;

const sButtonDesc kCampaignButtons[] = {
    STATE_BUTTON_DESC("campaign0", 288, 102, 100, 50), STATE_BUTTON_DESC("campaign1", 345, 121, 100, 50),
    STATE_BUTTON_DESC("campaign2", 430, 100, 100, 50), STATE_BUTTON_DESC("campaign3", 495, 93, 100, 50),
    STATE_BUTTON_DESC("campaign4", 572, 140, 100, 50), STATE_BUTTON_DESC("campaign5", 555, 273, 100, 50),
    STATE_BUTTON_DESC("campaign6", 425, 244, 100, 50), STATE_BUTTON_DESC("campaign7", 299, 260, 100, 50),
    STATE_BUTTON_DESC("playcampaign", 245, 485, 550, 46),
};
constexpr int kScenarioCount = 8;
constexpr int kAcceptButton = 8;

// The upper button comes last on purpose: DrawText puts the question above the last button of the
// layout, so the other order would write it over the upper one.
const sButtonDesc kContinueButtons[] = {
    STATE_BUTTON_DESC("continuegame", 35, 475, 550, 46),
    STATE_BUTTON_DESC("newgame", 35, 425, 550, 46),
};
constexpr int kContinueButton = 0;
constexpr int kNewGameButton = 1;

#undef MENU_BUTTON

constexpr sButtonPanelLayout ParchmentLayout(const sButtonDesc* buttons, int count)
{
    return {"DialogFrame", false, {}, count, buttons, nullptr, false, {}, 0.0f, 0.0f};
}
const sButtonPanelLayout kDifficultyLayout = ParchmentLayout(kDifficultyButtons, static_cast<int>(std::size(kDifficultyButtons)));
const sButtonPanelLayout kCampaignLayout = ParchmentLayout(kCampaignButtons, static_cast<int>(std::size(kCampaignButtons)));
const sButtonPanelLayout kContinueLayout = ParchmentLayout(kContinueButtons, static_cast<int>(std::size(kContinueButtons)));

const cParchment::sTextButton kDifficultyText[] = {{"playnow", "Start Game"}};
const cParchment::sTextButton kCampaignText[] = {{"playcampaign", "Accept Challenge"}};
const cParchment::sTextButton kContinueText[] = {{"continuegame", "Continue Saved Game"}, {"newgame", "Start New Game"}};

// Links a lesson button to the tutorial step it starts. The two numbers differ from the ninth
// lesson on, as step 8 has no button: button 8 starts step 9.
struct sLesson
{
    int step;
    const char* text;
};
const sLesson kLessons[kLessonCount] = {
    {0, "Start at the beginning.  Learn about building roads and moving troops."},
    {1, "Learn about dispelling the fog and practice searching for the cairn."},
    {2, "Practice searching the desert for followers."},
    {3, "Practice using fields to search for cities."},
    {4, "Learn about the Zarun, the Obelisk, and the Glyph."},
    {5, "Learn about mountains, mining and technology."},
    {6, "Practice searching cities for treasures."},
    {7, "Practice enticing an advisor to join your cause."},
    {9, "Learn about scarab power and defeat."},
    {10, "Practice battling multiple barbarian hordes."},
    {11, "Practice battling multiple barbiarn hordes that enter the map from multiple locations."},
};

const char* const kIllustrations[kGameTypes] = {"tutorial_illustration", "easy_illustration", "normal_illustration",
                                                "hard_illustration", "insane_illustration"};

// Eases in and out for t from 0 to 1: 0.25 gives about 0.16 and 0.5 gives 0.5. Callers keep t
// within that range.
float Smoothstep(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

cRefPtr<IGraphicsModel> ModelNamed(const char* name)
{
    return cRefPtr<IGraphicsModel>(GetGraphicsModel(InternName(name)));
}

sVector2 ModelSize(IGraphicsModel* model)
{
    sVector2 size;
    GetDefaultModelSize(model, &size.x, &size.y);
    return size;
}

sVector2 RectCentre(const sFloatRect& rect)
{
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

void DrawModelAt(IGraphicsModel* model, float x, float y, const sGraphicsModelState& state)
{
    if (model) {
        const float position[2] = {x, y};
        model->Draw(position, 0.0f, &state);
    }
}

// Looks the progress up at each call instead of keeping a reference, so a change of user takes
// effect at once. There must be a progress object, since the pointer is not tested.
sUserProgress& Progress()
{
    return *GetUserProgress();
}

// Reads the selected type when it runs, after the intro's fade, not when the task was created.
// Without a menu it does nothing.
void StartSelectedGame()
{
    if (cMainMenu* menu = GetMainMenu())
        StartGame(menu->GetSelectedGameType(), GetDefaultVariantName());
}

// A new game's checkpoint at the start of its first level, as every later level start gets one; it replaces
// the autosave of an earlier game of this kind, which "Continue" would otherwise resume.
void SaveFirstLevelCheckpoint()
{
    // The statistics read the new game's events only in its first update: the score saved with the
    // checkpoint must not be the previous game's.
    if (IZarunStats* stats = GetGameStats())
        stats->Clear();
    // When the save fails, the old autosave is deleted as well, so the continue question cannot
    // offer the game that was just replaced.
    if (SaveGameFile(GetCurrentAutosavePath().c_str()) < 0)
        DeleteCurrentAutosave();
}

std::string GlyphLine(int glyphs)
{
    if (glyphs == 0)
        return "No Glyphs Earned";
    if (glyphs == 1)
        return "One Glyph Earned";
    return std::to_string(glyphs) + " Glyphs Earned";
}

// One interned name serves both to attach the sparkle's agent and to find it again in
// UpdateSparkles.
const char* SparkleName()
{
    static const char* const name = InternName("sparkle");
    return name;
}
} // namespace

// --- tasks and agents -----------------------------------------------------------------------------------
int cButtonTrackAgent::Update(IObject* object, float)
{
    // The menu's buttons move while the panel slides, so the sprite's position is taken from the
    // button again at each update.
    if (cObjectPosition* position = GetPositionComponent(object)) {
        const sVector2 centre = RectCentre(m_button->GetButtonRect());
        position->State().x = centre.x;
        position->State().y = centre.y;
    }
    return 0;
}

// --- starting a game ------------------------------------------------------------------------------------
const char* GetDefaultVariantName()
{
    static const char* const name = InternName("*default*");
    return name;
}

// Sets the tutorial mode before the new game is created and saves the checkpoint after it, when
// there is a first level to save. The switch to the game mode is requested last.
void StartGame(int gameType, const char* variantName)
{
    IZarunTutorial* tutorial = GetTutorial();
    if (gameType == GAME_TYPE_TUTORIAL) {
        if (tutorial) {
            tutorial->SetMode(TUTORIAL_GAME);
            tutorial->Restart();
        }
        Progress().Unlock(0, GAME_TYPE_EASY);  // starting the tutorial opens the easy classic game
        // The tutorial is played without a variant, whatever name the caller passed.
        variantName = nullptr;
    } else if (tutorial) {
        tutorial->SetMode(TUTORIAL_OFF);
    }
    IZarunGame* game = GetGame();
    if (game)
        game->NewGame(gameType, variantName);
    if (IZarunGameRenderer* renderer = GetGameRenderer())
        renderer->Reset();
    // The tutorial gets no checkpoint, so it leaves the player's autosave alone.
    if (game && gameType != GAME_TYPE_TUTORIAL)
        SaveFirstLevelCheckpoint();
    RequestAppModeTransition(MODE_TRANSITION_PUSH, GetAppMode(MODE_GAME));
}

// Loads into the running game. ChooseGame takes 0 as success; the path follows the current
// settings, so the game kind must be set before the call.
int LoadCurrentAutosave()
{
    return LoadGameFile(GetCurrentAutosavePath().c_str());
}

// Fades the first story panel in from fully transparent within one second and then starts the
// selected game. The start is a task on the sprite, so this returns at once and the menu keeps
// running meanwhile.
void PlayIntroThenStart()
{
    SetStoryPending(1);
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL_NAME | SPRITE_DESC_STATE | SPRITE_DESC_LIFETIME;
    desc.x = 400.0f;
    desc.y = 300.0f;
    desc.modelName = InternName("story_panel01");
    desc.state.color = {0.0f, 0.0f, 0.0f, 0.0f};
    desc.state.depth = 1000.0f;
    desc.lifetime = 0.0f;
    IObject* intro = CreateSprite(&desc);
    // Without a sprite there would be nothing to carry the start task, so the game starts right
    // away.
    if (intro == nullptr) {
        StartSelectedGame();
        return;
    }
    const sColorARGB white{1.0f, 1.0f, 1.0f, 1.0f};
    intro->AddTask(CreateAlphaColorGoal(&white, 1.0f, EASE_SMOOTHSTEP));
    intro->AddTask(CreateVoidFunctionTask(StartSelectedGame));
    int id = 0;
    CommitNewObject(&id, intro);
}

// --- cParchment -----------------------------------------------------------------------------------------
cParchment::cParchment(cMainMenu* menu, const sButtonPanelLayout* layout, const char* title, const char* titleModelName,
                       const sTextButton* textButtons, int textButtonCount)
    : cButtonPanel(layout, this), m_menu(menu), m_textButtons(textButtons), m_textButtonCount(textButtonCount),
      m_titleText(title), m_titleModelName(titleModelName)
{
}

// Registers the models that the layout refers to by name before the base class builds the buttons,
// then centres the frame and records the resting place that the slides return to.
int cParchment::Build()
{
    m_textColor = {1.0f, 0.2784f, 0.1059f, 0.0f};
    // The parchments share this frame model, so only the first one built registers it.
    if (cRefPtr<IGraphicsModel> frame = ModelNamed("DialogFrame"); !frame)
        RegisterDialogFrameModel("dialog_frame", {-40.0f, -30.0f, 80.0f, 65.0f}, "DialogFrame");
    for (int i = 0; i < m_textButtonCount; ++i)
        RegisterTextButtonModels("button_frame", m_textButtons[i].label, m_textButtons[i].name);
    cButtonPanel::Build();
    m_titleModel.Reset(CreateTextButtonModel("parchment_title_frame", m_titleText, 0, m_titleModelName));
    float width = kParchmentArea;
    float height = kParchmentArea;
    if (IGraphicsModel* frame = GetBackgroundModel()) {
        sGraphicsModelState state;
        state.scaleX = state.scaleY = kParchmentArea;
        frame->GetSize(&width, &height, &state);
    }
    // Centres the frame on the fixed point, using the size the model reports for the requested 460
    // pixels. If it reports just that, the corner lies at (290, 57).
    const sFloatRect bounds{kParchmentCentreX - width / 2, kParchmentCentreY - height / 2, width, height};
    GetBackgroundElement()->SetRect(&bounds);
    GetBackgroundElement()->SetDepth(10.0f);
    // Depth 11 puts the buttons in front of the frame at 10, which itself lies in front of the
    // menu's background at 1 and buttons at 5.
    for (int i = 0; i < GetButtonCount(); ++i)
        GetButton(i)->SetBaseDepth(11.0f);
    m_restY = static_cast<int>(bounds.y);
    m_startY = m_targetY = m_restY;
    m_selected = -1;
    RememberButtonPlaces();
    return 0;
}

int cParchment::Release()
{
    m_titleModel.Reset();
    return cButtonPanel::Release();
}

float cParchment::GetY() const
{
    sFloatRect bounds;
    const_cast<cParchment*>(this)->GetBackgroundElement()->GetRect(&bounds);
    return bounds.y;
}

// Moves the whole panel vertically and keeps its x, so the buttons travel with the frame.
void cParchment::Place(float y)
{
    sFloatRect bounds;
    GetBackgroundElement()->GetRect(&bounds);
    MoveTo(bounds.x, y);
}

sVector2 cParchment::ButtonCentre(int index)
{
    return RectCentre(GetButton(index)->GetButtonRect());
}

// Bit i of centredLines centres line i; the other lines are set flush left. minimumLines reserves
// height, so short texts start at the same place.
void cParchment::SetText(std::string text, int minimumLines, unsigned centredLines)
{
    m_text = std::move(text);
    m_minimumLines = minimumLines;
    m_centredLines = centredLines;
    GetBackgroundElement()->Invalidate();
}

// Progress starts at -1 rather than 0, which gives the slide a run-up of half a second before the
// half second of eased movement into view.
void cParchment::SlideIn()
{
    m_progress = -1.0f;
    m_startY = static_cast<int>(kBelowScreen);
    m_targetY = m_restY;
    Place(kBelowScreen);
    Refresh();
}

// Starts from the present position, so a parchment that is still sliding in turns round without a
// jump.
void cParchment::SlideOut()
{
    m_progress = 0.0f;
    m_startY = static_cast<int>(GetY());
    m_targetY = static_cast<int>(kBelowScreen);
}

// Returns 1 once a slide out has ended, which tells the menu to leave this parchment; otherwise 0.
int cParchment::Update(float dt)
{
    if (m_progress < 1.0f) {
        m_progress = std::min(m_progress + 2.0f * dt, 1.0f);
        // A negative progress is used unchanged and extends the path below the start. With a start
        // of 601 and a rest of 57, -0.5 gives 873 and 0 gives 601; from there the movement is
        // eased.
        const float s = m_progress <= 0.0f ? m_progress : Smoothstep(m_progress);
        Place(static_cast<float>(m_startY) + static_cast<float>(m_targetY - m_startY) * s);
        if (m_progress >= 1.0f && GetGameKind() == GAME_KIND_CLASSIC)
            m_menu->UpdateSparkles();
    }
    cButtonPanel::Update(dt);
    return IsSlidingOut() && m_progress >= 1.0f ? 1 : 0;
}

// Picks the last lesson whose step is not beyond the saved one, which relies on kLessons being in
// ascending order. A saved step of 8 selects button 7, since button 8 stands for step 9.
void cParchment::Enter()
{
    const int savedStep = GetTutorial() ? GetTutorial()->GetSavedStep() : 0;
    m_selected = 0;
    for (int i = 0; i < kLessonCount; ++i) {
        if (kLessons[i].step <= savedStep)
            m_selected = i;
        GetButton(i)->SetHitMaskThreshold(kHitThreshold);
    }
    // Shown first, so that Refresh can hide the lesson buttons again.
    cButtonPanel::Enter();
    Refresh();
}

// Shows the lesson buttons only while the tutorial is the selected type and latches the chosen
// one. The menu calls it after each change of type, so the text and buttons follow the selection.
void cParchment::Refresh()
{
    const bool tutorial = m_menu->GetSelectedGameType() == GAME_TYPE_TUTORIAL;
    for (int i = 0; i < kLessonCount; ++i) {
        cButton* lesson = GetButton(i);
        if (!tutorial) {
            HideGuiElement(lesson);
            continue;
        }
        ShowGuiElement(lesson);
        lesson->SetMode(i == m_selected ? BUTTON_LATCHED : BUTTON_ENABLED);
    }
    SetText(tutorial && m_selected >= 0 ? kLessons[m_selected].text : "Choose a difficulty level, then press Start Game.",
            2, 0);
}

cRefPtr<IGraphicsModel> cParchment::GetIllustration(float* dx, float* dy)
{
    // The clamp keeps the type a valid index into kIllustrations.
    const int gameType = std::clamp(m_menu->GetSelectedGameType(), 0, kGameTypes - 1);
    *dx = 0.0f;
    *dy = gameType == GAME_TYPE_INSANE ? -51.0f : -3.0f;
    return ModelNamed(kIllustrations[gameType]);
}

// Lesson buttons only change the selection; the last button starts the game. The first lesson and
// the classic difficulties go through the intro, while later lessons start directly.
int cParchment::OnButtonClicked(IButtonPanel*, int index)
{
    if (index < kLessonCount) {
        m_selected = index;
        Refresh();
        return 0;
    }
    if (m_menu->GetSelectedGameType() == GAME_TYPE_TUTORIAL && m_selected >= 0) {
        // Saved before the game starts, so the tutorial can begin at the chosen lesson and this
        // parchment selects it again on the next entry.
        if (IZarunTutorial* tutorial = GetTutorial())
            tutorial->SetSavedStep(kLessons[m_selected].step);
        if (m_selected > 0) {
            SetStoryPending(0);
            StartGame(GAME_TYPE_TUTORIAL, GetDefaultVariantName());
            return 0;
        }
    }
    PlayIntroThenStart();
    return 0;
}

int cParchment::Draw()
{
    sFloatRect bounds;
    GetBackgroundElement()->GetRect(&bounds);
    const sVector2 centre = RectCentre(bounds);
    if (IGraphicsModel* frame = GetBackgroundModel()) {
        sGraphicsModelState state;
        state.scaleX = bounds.width;
        state.scaleY = bounds.height;
        DrawModelAt(frame, centre.x, centre.y, state);
    }
    // The pen is the y at which the next item starts. Models are placed by their centre, hence the
    // half heights added below.
    float pen = bounds.y;
    if (m_titleModel) {
        const sVector2 size = ModelSize(m_titleModel.Get());
        DrawModelAt(m_titleModel.Get(), centre.x, pen + size.y / 2, sGraphicsModelState());
        pen += size.y;
    }
    pen += 2.0f;
    float dx = 0.0f;
    // Preset to the distance from the pen to the frame's centre, from which an override of
    // GetIllustration can work out where the pen stands.
    float dy = centre.y - pen;
    if (cRefPtr<IGraphicsModel> illustration = GetIllustration(&dx, &dy); illustration) {
        const sVector2 size = ModelSize(illustration.Get());
        DrawModelAt(illustration.Get(), centre.x + dx, pen + dy + size.y / 2, sGraphicsModelState());
    }
    DrawText(bounds);
    return 0;
}

void cParchment::DrawText(const sFloatRect& bounds)
{
    IGraphicsFont* font = GetFrontEndFont("Papyrus14");
    const float width = bounds.width - 20.0f;
    sWrappedText wrapped;
    WrapText(&wrapped, m_text.c_str(), static_cast<int>(width), font, nullptr);
    const float h = static_cast<float>(GetLineHeight(font));
    const int lines = GetLineCount(wrapped);
    const cButton* anchor = GetButton(GetButtonCount() - 1);
    const float anchorX = RectCentre(anchor->GetButtonRect()).x;
    // The text block ends just above the last button and grows upwards. With two lines of 20
    // pixels it starts 42 pixels above the button; a longer text starts higher.
    float y = anchor->GetButtonRect().y - (static_cast<float>(std::max(m_minimumLines, lines)) + 0.1f) * h;
    for (int i = 0; i < lines; ++i, y += h) {
        const std::string line = GetWrappedLine(m_text.c_str(), wrapped, i);
        // The mask has 32 bits and a shift by 32 or more is undefined, so lines from the 33rd on
        // are set flush left.
        const bool centred = i < 32 && ((m_centredLines >> i) & 1u) != 0;
        if (centred)
            DrawFontText(font, line.c_str(), anchorX, y, m_textColor, TEXT_CENTER_X);
        else
            DrawFontText(font, line.c_str(), anchorX - width / 2, y, m_textColor, 0);
    }
}

// --- cContinueParchment ---------------------------------------------------------------------------------
cContinueParchment::cContinueParchment(cMainMenu* menu)
    : cParchment(menu, &kContinueLayout, "Continue", "continue_game_title", kContinueText,
                 static_cast<int>(std::size(kContinueText)))
{
}

int cContinueParchment::Build()
{
    cParchment::Build();
    sFloatRect bounds;
    GetBackgroundElement()->GetRect(&bounds);
    // Centres both buttons under the frame. Their places are then remembered again, because the
    // base class recorded them before this move.
    for (int i = 0; i < GetButtonCount(); ++i)
        GetButton(i)->SetCenter(RectCentre(bounds).x, ButtonCentre(i).y);
    RememberButtonPlaces();
    return 0;
}

// Describes the game that ChooseGame has just loaded from the autosave, so it must run after that
// load. Without a game it falls back to level 1 and no glyphs.
void cContinueParchment::Enter()
{
    const char* question = "Would you like to continue playing your saved game, or start a new game?";
    const sGameProgress* progress = GetGame() ? GetGame()->GetProgress() : nullptr;
    // Progress counts finished levels, so a save with four of them is shown as "Level 5".
    const int level = progress ? progress->levelsCompleted + 1 : 1;
    const char* gameType = GetGameTypeName(progress ? progress->gameType : 0);
    const std::string glyphs = GlyphLine(progress ? progress->glyphs : 0);
    const char* title = nullptr;
    const char* abstract = nullptr;
    char text[1024];
    if (GetGame() && GetGame()->GetVariantTitle(&title, &abstract) == 0 && title)
        std::snprintf(text, sizeof(text), "%s\n\n%s\nLevel %d\n%s\n%s", question, title, level, gameType, glyphs.c_str());
    else
        std::snprintf(text, sizeof(text), "%s\n\nLevel %d\n%s\n%s", question, level, gameType, glyphs.c_str());
    // Clears bits 0 and 1: the first two lines, where the question stands, are flush left, and the
    // facts below are centred. Room for nine lines is kept.
    SetText(text, 9, ~0u << 2);
    m_newGameChosen = false;
    m_progress = 0.0f;
    // Calls the panel's Enter directly, as the parchment's own would reach for eleven lesson
    // buttons where this layout has two.
    cButtonPanel::Enter();
}

int cContinueParchment::Update(float dt)
{
    if (m_progress < 1.0f)
        GetBackgroundElement()->Invalidate();
    // The base class reports the end of the slide out. After "new game" that result is held back,
    // since the menu would otherwise leave the parchment that has just been shown.
    const int result = cParchment::Update(dt);
    if (result == 1 && m_newGameChosen) {
        m_newGameChosen = false;
        Menu()->ShowFollowingParchment();
        return 0;  // the menu keeps the parchment that follows
    }
    return result;
}

int cContinueParchment::OnButtonClicked(IButtonPanel*, int index)
{
    if (index == kContinueButton) {
        if (IZarunTutorial* tutorial = GetTutorial())
            tutorial->SetMode(TUTORIAL_OFF);
        LoadCurrentAutosave();
        RequestAppModeTransition(MODE_TRANSITION_PUSH, GetAppMode(MODE_GAME));
    } else if (index == kNewGameButton) {
        // The click only starts the slide out; Update brings in the following parchment when the
        // slide has ended.
        m_newGameChosen = true;
        SlideOut();
    }
    return 0;
}

// --- cCampaignParchment ---------------------------------------------------------------------------------
cCampaignParchment::cCampaignParchment(cMainMenu* menu)
    : cParchment(menu, &kCampaignLayout, "Pharaohs Challenge", "campaign_title", kCampaignText,
                 static_cast<int>(std::size(kCampaignText)))
{
}

int cCampaignParchment::Build()
{
    cParchment::Build();
    // In front of the scenario buttons at depth 11, so the flags are drawn over them.
    m_flags.SetDepth(12.5f);
    return 0;
}

void cCampaignParchment::Enter()
{
    cButtonPanel::Enter();
    // The campaign has no tutorial type, so the easy game is the lowest one asked about here.
    const int gameType = std::max(Menu()->GetSelectedGameType(), static_cast<int>(GAME_TYPE_EASY));
    m_selected = 0;
    for (int i = 0; i < kScenarioCount; ++i) {
        GetButton(i)->SetHitMaskThreshold(kHitThreshold);
        // Variant 0 is the classic game, so scenario button i stands for variant i + 1. The last
        // unlocked scenario ends up selected, or the first when none is unlocked.
        if (Progress().IsVariantUnlocked(i + 1, gameType))
            m_selected = i;
    }
    Refresh();
    ShowGuiElement(&m_flags);
}

void cCampaignParchment::Leave()
{
    HideGuiElement(&m_flags);
    cButtonPanel::Leave();
}

// Brings the buttons and the text in line with the selected scenario and type. The lock is tested
// before the selection, so a locked scenario appears disabled even when it is the selected one.
void cCampaignParchment::Refresh()
{
    const int gameType = Menu()->GetSelectedGameType();
    for (int i = 0; i < kScenarioCount; ++i) {
        const int mode = !Progress().IsVariantUnlocked(i + 1, gameType) ? BUTTON_DISABLED
                         : i == m_selected                            ? BUTTON_LATCHED
                                                                      : BUTTON_ENABLED;
        GetButton(i)->SetMode(mode);
    }
    const char* name = GetProgressVariantName(m_selected + 1);
    const char* title = nullptr;
    const char* abstract = nullptr;
    IZarunGameVariant* variant = cZarunGame::FindVariant(name);
    if (variant && variant->GetTitle(&title, &abstract) == 0 && title) {
        const std::string text = std::string(title) + "\n" + (abstract ? abstract : "");
        // The title line is centred by bit 0. An abstract shorter than 55 characters is taken to
        // fit on one line and is centred too, which makes the mask 3.
        SetText(text, 3, abstract && std::strlen(abstract) < 55 ? 3u : 1u);
    } else {
        SetText(name ? name : "", 3, 1u);
    }
}

// Ties the map to the first scenario button, so that the buttons keep their places on it while the
// parchment slides.
cRefPtr<IGraphicsModel> cCampaignParchment::GetIllustration(float* dx, float* dy)
{
    cRefPtr<IGraphicsModel> map = ModelNamed("campaign_back");
    sFloatRect bounds;
    GetBackgroundElement()->GetRect(&bounds);
    const sVector2 centre = RectCentre(bounds);
    // Reverses the preset of dy in Draw to get the pen back. The offsets below then put the map's
    // left edge 30 pixels left of the first button and its top 36 pixels above it.
    const float pen = centre.y - *dy;
    const sFloatRect& first = GetButton(0)->GetButtonRect();
    *dx = first.x - 30.0f + ModelSize(map.Get()).x / 2 - centre.x;
    *dy = first.y - 36.0f - pen;
    return map;
}

int cCampaignParchment::OnButtonClicked(IButtonPanel*, int index)
{
    if (index < kScenarioCount) {
        m_selected = index;
        Refresh();
    } else if (index == kAcceptButton) {
        // Campaign games start without the story intro that PlayIntroThenStart marks as pending.
        SetStoryPending(0);
        StartGame(Menu()->GetSelectedGameType(), GetProgressVariantName(m_selected + 1));
    }
    return 0;
}

// Draws a flag on each scenario won at the selected difficulty. Positions are read from the
// buttons at each draw, so the flags move along with the parchment.
int cCampaignParchment::cFlagElement::Draw()
{
    cRefPtr<IGraphicsModel> flag = ModelNamed("campaign_flag");
    const int gameType = m_owner->Menu()->GetSelectedGameType();
    for (int i = 0; i < kScenarioCount; ++i) {
        if (Progress().IsVariantWon(i + 1, gameType)) {
            const sVector2 centre = m_owner->ButtonCentre(i);
            DrawModelAt(flag.Get(), centre.x + 5.0f, centre.y - 5.0f, sGraphicsModelState());
        }
    }
    return 0;
}

// --- cMainMenu ------------------------------------------------------------------------------------------
cMainMenu::cMainMenu() : cButtonPanel(&kMenuLayout, this)
{
    g_mainMenu = this;
}

cMainMenu::~cMainMenu()
{
    // A menu created later may have taken the pointer over, so only the menu it points to clears
    // it.
    if (g_mainMenu == this)
        g_mainMenu = nullptr;
}

IObjectDB* cMainMenu::GetObjectDB()
{
    // The leading :: selects the global function; without it this method would call itself without
    // end.
    return ::GetObjectDB();
}

float cMainMenu::GetPanelWidth() const
{
    return ModelSize(GetBackgroundModel()).x;
}

// Registers the background and the text model first, because the panel's layout looks them up by
// name when the base class builds it. Parchments and the dialog are built here too and live until
// Release.
int cMainMenu::Build()
{
    IResourceManager* resources = GetResourceManager();
    if (Image* image = resources ? resources->GetImage(InternName("main_menu")) : nullptr) {
        const sRect pieces[2] = {{0, 0, 277, 600}, {277, 0, 785, 600}};
        IGraphicsModel* background = CreateChoppedImageModel(image, pieces, 2, "MainMenuBackground");
        RegisterGraphicsModel(background);
        background->Release();
    }
    m_difficulty = std::make_unique<cParchment>(this, &kDifficultyLayout, "Classic Zarun", "classic_zarun",
                                                kDifficultyText, static_cast<int>(std::size(kDifficultyText)));
    m_campaign = std::make_unique<cCampaignParchment>(this);
    m_continue = std::make_unique<cContinueParchment>(this);
    for (cParchment* parchment : {m_difficulty.get(), static_cast<cParchment*>(m_campaign.get()),
                                  static_cast<cParchment*>(m_continue.get())})
        parchment->Build();
    m_userDialog.SetListener(this);
    m_userDialog.Build();
    if (IGraphicsModel* selectUser =
            CreateTextModel("Papyrus14", "(If this is not your name, click here)", -1, "select_user")) {
        RegisterGraphicsModel(selectUser);
        selectUser->Release();
    }
    cButtonPanel::Build();
    GetBackgroundElement()->SetDepth(1.0f);
    for (int i = 0; i < GetButtonCount(); ++i)
        GetButton(i)->SetBaseDepth(5.0f);
    for (int t = 0; t < kGameTypes; ++t) {
        // The loop runs upwards, so the highest unlocked classic type ends up selected.
        if (Progress().IsVariantUnlocked(0, t))
            m_selectedGameType = t;
    }
    for (int i = 0; i < GetButtonCount(); ++i) {
        cButton* button = GetButton(i);
        // Interned names are compared by pointer. Buttons whose fourth model has a real name, such
        // as the user button, keep it; the others reuse their first model at a quarter of its
        // alpha.
        if (InternName(kMenuButtons[i].models[3]) != InternName("Empty"))
            continue;
        button->SetModel(3, button->GetModel(0));
        button->ModelState(3).color = {0.25f, 1.0f, 1.0f, 1.0f};
    }
    GetButton(MENU_TUTORIAL)->SetModel(3, nullptr);
    m_editionModel = ModelNamed("edition");
    RememberButtonPlaces();
    return 0;
}

int cMainMenu::Release()
{
    // The current parchment is left while it still exists, and both raw pointers are cleared
    // before their owners are reset below.
    if (m_current)
        m_current->Leave();
    m_current = m_following = nullptr;
    for (cParchment* parchment : {m_difficulty.get(), static_cast<cParchment*>(m_campaign.get()),
                                  static_cast<cParchment*>(m_continue.get())}) {
        if (parchment)
            parchment->Release();
    }
    m_difficulty.reset();
    m_campaign.reset();
    m_continue.reset();
    m_userDialog.Release();
    m_editionModel.Reset();
    return cButtonPanel::Release();
}

sVector2 cMainMenu::SlideTarget(int kind) const
{
    // At rest the right end of the panel fills the 800 pixel screen: a panel 1062 pixels wide lies
    // at x = -262. The parchments need its left end, at x = 0.
    const float restX = 800.0f - GetPanelWidth();
    switch (kind) {
    case SLIDE_PARCHMENT: return {0.0f, 0.0f};
    case SLIDE_HIGH_SCORES: return {restX, 600.0f};
    default: return {restX, 0.0f};
    }
}

// Begins a slide from wherever the panel is now, so a slide under way can change direction. Asking
// again for the same target is ignored and does not restart it.
void cMainMenu::SlideTo(int kind)
{
    if (kind == m_slideKind)
        return;
    m_slideKind = kind;
    m_slideStart = m_position;
    m_slideTarget = SlideTarget(kind);
    m_slideTime = 0.0f;
    const float distance = std::hypot(m_slideTarget.x - m_slideStart.x, m_slideTarget.y - m_slideStart.y);
    // Already there: the slide ends with the next update.
    m_slideRate = distance > 0.0f ? kSlideSpeed / distance : INFINITY;
}

bool cMainMenu::IsAtRest() const
{
    // Exact comparison works here because the last step assigns the target itself instead of an
    // interpolated value.
    return m_position.x == m_slideTarget.x && m_position.y == m_slideTarget.y;
}

void cMainMenu::StepSlide(float dt)
{
    if (IsAtRest() && m_slideTime >= 1.0f)
        return;
    // An infinite rate is handled apart, since infinity times a frame time of 0 would not be a
    // number.
    m_slideTime = m_slideRate == INFINITY ? 1.0f : m_slideTime + dt * m_slideRate;
    if (m_slideTime < 1.0f) {
        const float s = Smoothstep(m_slideTime);
        m_position = {m_slideStart.x + (m_slideTarget.x - m_slideStart.x) * s,
                      m_slideStart.y + (m_slideTarget.y - m_slideStart.y) * s};
    } else {
        m_slideTime = 1.0f;
        m_position = m_slideTarget;
        // The high scores open only when the panel has arrived. The early return above keeps later
        // updates from requesting the switch again.
        if (m_slideKind == SLIDE_HIGH_SCORES)
            RequestAppModeTransition(MODE_TRANSITION_PUSH, GetAppMode(MODE_HIGH_SCORES));
    }
    MoveTo(m_position.x, m_position.y);
}

void cMainMenu::ShowSelectUserWhileAtRest()
{
    cButton* selectUser = GetButton(MENU_SELECT_USER);
    // A target with negative x and y 0 is the resting place, so the user button appears only
    // there, with the panel still and no parchment open.
    const bool atRest = m_slideTarget.x < 0.0f && m_slideTarget.y == 0.0f && IsAtRest() && m_current == nullptr;
    if (atRest && !IsGuiElementShown(selectUser))
        ShowGuiElement(selectUser);
    else if (!atRest && IsGuiElementShown(selectUser))
        HideGuiElement(selectUser);
}

void cMainMenu::UpdateHoveredButton()
{
    int hovered = -1;
    for (int i = 0; i < GetButtonCount(); ++i) {
        const int state = GetButton(i)->GetState();
        if (state == BUTTON_HOVER || state == BUTTON_PRESSED)
            hovered = i;
    }
    // The description depends on the hovered button, so the background is redrawn only when that
    // button changes.
    if (hovered != m_hoveredButton) {
        m_hoveredButton = hovered;
        GetBackgroundElement()->Invalidate();
    }
}

int cMainMenu::Update(float dt)
{
    // The slide goes first, so that the checks after it see this frame's position.
    StepSlide(dt);
    ShowSelectUserWhileAtRest();
    if (m_current && m_current->Update(dt) == 1) {
        m_current->Leave();
        m_current = nullptr;
    }
    UpdateHoveredButton();
    return cButtonPanel::Update(dt);
}

void cMainMenu::Enter()
{
    if (IZarunSound* sound = GetGameSound())
        sound->PlayMusic("music_intro");
    if (m_slideKind != SLIDE_REST) {
        const int previous = m_slideKind;
        SlideTo(SLIDE_REST);
        // Back from the high scores the menu slides down into view; otherwise it is there at once.
        if (previous != SLIDE_HIGH_SCORES) {
            m_position = m_slideTarget;
            m_slideTime = 1.0f;
        }
    }
    m_hoveredButton = -1;
    ::GetObjectDB()->DeleteAllObjects();
    // The object database has just been emptied, sparkles included, so they are created again from
    // the user's present progress.
    RefreshButtons();
    UpdateSparkles();
    MoveTo(m_position.x, m_position.y);
    cButtonPanel::Enter();
}

void cMainMenu::Leave()
{
    if (m_current)
        m_current->Leave();
    m_current = nullptr;
    cButtonPanel::Leave();
}

// Sets each type button from the user's progress for the open parchment, so m_current must be set
// before the call. Variant 1 stands for the campaign, 0 for the classic game.
void cMainMenu::RefreshButtons()
{
    const int scenario = m_current == m_campaign.get() ? 1 : 0;
    for (int t = 0; t < kGameTypes; ++t) {
        const int mode = !Progress().IsVariantUnlocked(scenario, t) ? BUTTON_DISABLED
                         : t == m_selectedGameType                  ? BUTTON_LATCHED
                                                                    : BUTTON_ENABLED;
        GetButton(MENU_TUTORIAL + t)->SetMode(mode);
    }
    GetButton(MENU_CAMPAIGN)->SetMode(Progress().IsVariantUnlocked(1, GAME_TYPE_EASY) ? BUTTON_ENABLED : BUTTON_DISABLED);
    if (m_current == m_campaign.get())
        GetButton(MENU_TUTORIAL)->SetMode(BUTTON_DISABLED);
    // The selected type may be locked for this kind or user. The lowest enabled type then takes
    // its place, so the selection matches a button that can be used.
    if (!IsButtonEnabled(MENU_TUTORIAL + m_selectedGameType)) {
        for (int t = 0; t < kGameTypes; ++t) {
            if (IsButtonEnabled(MENU_TUTORIAL + t)) {
                m_selectedGameType = t;
                GetButton(MENU_TUTORIAL + t)->SetMode(BUTTON_LATCHED);
                break;
            }
        }
    }
    // Comes last, as the parchment reads the selected type that may have changed above.
    if (m_current)
        m_current->Refresh();
}

// Removes the old sparkles and creates those that the user's progress calls for now, so it can be
// called after any change without doubling them.
void cMainMenu::UpdateSparkles()
{
    IObjectDB* database = ::GetObjectDB();
    // The ids are collected first and deleted afterwards, so the database does not change while it
    // is being walked.
    std::vector<int> sparkles;
    int id = 0;
    int cursor = 0;
    for (database->FirstObjectId(&id, &cursor); id != 0; database->NextObjectId(&id, &cursor)) {
        if (IObject* object = database->LockObject(id)) {
            if (object->GetAgent(SparkleName()))
                sparkles.push_back(id);
            database->UnlockObject(object);
        }
    }
    for (const int sparkle : sparkles)
        database->DeleteObject(sparkle);

    const sUserProgress& progress = Progress();
    if (progress.IsVariantUnlocked(1, GAME_TYPE_EASY) && !progress.WasVariantPlayed(1))
        AddSparkle(MENU_CAMPAIGN);
    const auto isNew = [&progress](int t) { return progress.IsVariantUnlocked(0, t) && !progress.WasDifficultyPlayed(t); };
    for (int t = 0; t < kGameTypes; ++t) {
        // One new difficulty is enough for the classic button, and the break keeps several of them
        // from stacking sparkles on it.
        if (isNew(t)) {
            AddSparkle(MENU_CLASSIC);
            break;
        }
    }
    // The difficulties themselves sparkle only while the classic parchment is open.
    if (m_current != m_difficulty.get())
        return;
    for (int t = 0; t < kGameTypes; ++t) {
        if (isNew(t))
            AddSparkle(MENU_TUTORIAL + t);
    }
}

void cMainMenu::AddSparkle(int index)
{
    cButton* button = GetButton(index);
    const sVector2 centre = RectCentre(button->GetButtonRect());
    sSpriteDesc desc;
    desc.flags = SPRITE_DESC_POSITION | SPRITE_DESC_MODEL | SPRITE_DESC_STATE | SPRITE_DESC_LIFETIME;
    desc.x = centre.x;
    desc.y = centre.y;
    desc.model = button->GetModel(BUTTON_PRESSED);
    // Half a step in front of its button, so the pulsing copy of the pressed picture lies over it.
    desc.state.depth = button->GetDepth() + 0.5f;
    desc.lifetime = 0.5f;
    IObject* sparkle = CreateSprite(&desc);
    if (sparkle == nullptr)
        return;
    const float degreesPerSecond = 270.0f;
    // The task is given radians: 270 degrees a second are about 4.71, or three quarters of a turn
    // per second.
    sparkle->AddTask(new cPulseTask(degreesPerSecond * GetPi() / 180.0f, 0.0f));
    // The agent keeps the sprite on its button, and its name is how UpdateSparkles recognises the
    // sprite.
    sparkle->SetAgent(SparkleName(), new cButtonTrackAgent(button));
    int id = 0;
    CommitNewObject(&id, sparkle);
}

// Leaves the old parchment before entering the new one. Null just closes the current one.
void cMainMenu::ShowParchment(cParchment* parchment)
{
    if (m_current)
        m_current->Leave();
    m_current = parchment;
    if (m_current)
        m_current->Enter();
}

// Sets the game kind first, because the autosave path depends on it. With no game to resume, the
// kind's parchment opens and the panel slides to it; otherwise the question comes up over the
// resting menu and the parchment waits in m_following.
void cMainMenu::ChooseGame(GameKind kind, cParchment* parchment)
{
    SetGameKind(kind);
    if (LoadCurrentAutosave() != 0) {
        ShowParchment(parchment);
        SlideTo(SLIDE_PARCHMENT);
    } else {
        ShowParchment(m_continue.get());
        m_following = parchment;
    }
    RefreshButtons();
    UpdateSparkles();
    m_current->SlideIn();
}

void cMainMenu::ShowFollowingParchment()
{
    ShowParchment(m_following);
    SlideTo(SLIDE_PARCHMENT);
    RefreshButtons();
    UpdateSparkles();
    if (m_current)
        m_current->SlideIn();
}

// Handles the menu's own buttons; the default case is left for the five game types, whose button
// index less MENU_TUTORIAL is the type.
int cMainMenu::OnButtonClicked(IButtonPanel*, int index)
{
    switch (index) {
    case MENU_CLASSIC:
        if (!Progress().IsVariantUnlocked(0, GAME_TYPE_EASY)) {
            // Not through the tutorial yet: it starts after the intro.
            m_selectedGameType = GAME_TYPE_TUTORIAL;
            if (IZarunTutorial* tutorial = GetTutorial())
                tutorial->SetSavedStep(0);
            PlayIntroThenStart();
        } else {
            ChooseGame(GAME_KIND_CLASSIC, m_difficulty.get());
        }
        break;
    case MENU_CAMPAIGN: ChooseGame(GAME_KIND_CAMPAIGN, m_campaign.get()); break;
    case MENU_HIGH_SCORES: SlideTo(SLIDE_HIGH_SCORES); break;
    case MENU_OPTIONS:
        if (IOptionsPanel* options = GetOptionsPanel())
            options->Open();
        break;
    // The message is only posted, so the window closes later from the message loop and not in the
    // middle of this click.
    case MENU_QUIT: PostMainWindowMessage(WM_CLOSE); break;
    case MENU_BACK:
        // The parchment and the panel slide at the same time. m_current stays set until Update
        // sees that the parchment is out.
        if (m_current)
            m_current->SlideOut();
        SlideTo(SLIDE_REST);
        break;
    case MENU_SELECT_USER: ShowOkDialog(&m_userDialog); break;
    default:
        m_selectedGameType = index - MENU_TUTORIAL;
        RefreshButtons();
        break;
    }
    return 0;
}

void cMainMenu::OnDialogClosed(cOkDialog* dialog, int)
{
    if (dialog != &m_userDialog)
        return;
    // Another user may have been chosen, with other games unlocked, so the buttons and sparkles
    // are worked out again.
    RefreshButtons();
    UpdateSparkles();
}

int cMainMenu::Draw()
{
    cButtonPanel::Draw();
    const float panelWidth = GetPanelWidth();
    IResourceManager* resources = GetResourceManager();
    if (Image* sky = m_position.y > 0.0f && resources ? resources->GetImage(InternName("highscores_back")) : nullptr) {
        // The high-score screen's background comes down above the menu.
        const float x = m_position.x + panelWidth - static_cast<float>(sky->getWidth());
        // The picture's bottom edge sits on the panel's top and the right edges line up, so both
        // move down as one.
        const float y = m_position.y - static_cast<float>(sky->getHeight());
        Graphics2d::DrawImage(sky, x, y, Graphics2d::GetDrawState().params, Graphics2d::GetDrawState().canvas);
    }
    if (m_editionModel) {
        const sVector2 size = ModelSize(m_editionModel.Get());
        sGraphicsModelState state;
        // Fades with the slide: at a quarter of the way the alpha is 0.25 when returning to rest
        // and 0.75 when leaving it.
        state.color.a = m_slideKind == SLIDE_REST ? m_slideTime : 1.0f - m_slideTime;
        DrawModelAt(m_editionModel.Get(), size.x / 2, 600.0f - size.y / 2, state);
    }
    if (!IsAtRest() || m_slideKind != SLIDE_REST)
        return 0;
    DrawWelcome();
    // A parchment over the resting menu (the continue question) covers the description's place.
    if (m_current == nullptr)
        DrawDescription();
    return 0;
}

void cMainMenu::DrawWelcome()
{
    IGraphicsFont* font = GetFrontEndFont("Abaddon27");
    const sColorARGB colour = sColorARGB::FromBytes(255, 123, 188, 230);
    DrawFontText(font, "Welcome to Zarun", 400.0f, 0.0f, colour, TEXT_CENTER_X);
    DrawFontText(font, GetCurrentUserName(), 400.0f, static_cast<float>(GetLineHeight(font)), colour, TEXT_CENTER_X);
}

void cMainMenu::DrawDescription()
{
    // The index is -1 when no button is hovered, and buttons from the sixth on have no
    // description.
    if (m_hoveredButton < 0 || m_hoveredButton >= static_cast<int>(std::size(kDescriptions)))
        return;
    const char* text = kDescriptions[m_hoveredButton];
    IGraphicsFont* font = GetFrontEndFont("Papyrus18");
    sWrappedText wrapped;
    WrapText(&wrapped, text, 240, font, nullptr);
    const float h = static_cast<float>(GetLineHeight(font));
    const int lines = GetLineCount(wrapped);
    // Centres the block by its widest line in a column of 240 pixels from x = 125: a widest line
    // of 200 starts at 145. Vertically it is centred on 300, so four lines of 20 start at 260.
    const float x = 125.0f + 120.0f - static_cast<float>(wrapped.widest) / 2;
    float y = 50.0f + 250.0f - static_cast<float>(lines) * h / 2;
    const sColorARGB colour = sColorARGB::FromBytes(255, 123, 188, 230);
    for (int i = 0; i < lines; ++i, y += h)
        DrawFontText(font, GetWrappedLine(text, wrapped, i).c_str(), x, y, colour, 0);
}

IButtonPanel* CreateMainMenu()
{
    // The constructor also makes the new menu the one that GetMainMenu returns.
    return new cMainMenu;
}

cMainMenu* GetMainMenu()
{
    return g_mainMenu;
}
