/*
 * Lets the designer's LED load its skin, fill its property rows, write its Java construction line
 * and make skin previews. For a preview the control poses for itself: a free function loads the
 * skin into it, sets three levels through a callback and paints each into one strip.
 */
#include "EditableLED.h"
#include "ControlCodeFormat.h"
#include "designer_ui/PropertyPanel.h"
#include "designer_ui/mdUtilities.h"

bool CreateLevelStripThumbnail (CEditableControl& control, TLoadedSkin& loaded, SkinObj* skinObject,
                                const std::function<void (double)>& setLevel)
{
    auto* component = control.component;

    // Tested before the skin load, so a skin of an unwanted type is refused without replacing the
    // control's current one.
    if (component == nullptr || skinObject == nullptr || ! control.WantSkinsOfType (skinObject->skinType))
        return false;

    control.LoadControlSkin (skinObject->skinID);

    if (component->getWidth() < 1 || component->getHeight() < 1)
        return false;

    constexpr int gap = 16;
    auto size =
        CEditableControl::ThumbnailSize ({ component->getWidth(), component->getHeight() }, skinObject, 33, 100);
    auto w = size.x, h = size.y;
    component->setBounds (0, 0, w, h);

    // Three pictures and two gaps: w = 20 gives 92 pixels, with pictures at x = 0, 36 and 72. The
    // image starts cleared, so the gaps stay transparent.
    auto strip = std::make_unique<juce::Image> (juce::Image::ARGB, 3 * w + 2 * gap, h, true);
    juce::Graphics g (*strip);
    int x = 0;

    for (auto level : { 0.0, 0.5, 1.0 })
    {
        juce::Image state (juce::Image::ARGB, w, h, true);
        setLevel (level);
        {
            // The inner scope destroys this context before the picture is copied, as JUCE may
            // complete drawing only then.
            juce::Graphics stateGraphics (state);
            component->paint (stateGraphics);
        }

        if (state.isValid())
            g.drawImageAt (state, x, 0);

        x += w + gap;
    }

    loaded.ReplaceThumbnail (std::move (strip));
    return true;
}

//==============================================================================
CEditableLED::CEditableLED (KorvaleObjects* objects, CGlobalsServer* server)
    : CRoutedControl (server, kControlTypeLED, objects)
{
    DoSkinInitialization (11, 11, false);
    setSize (defaultWidth, defaultHeight);
    setInterceptsMouseClicks (true, false);
    InitializePropertyPanelValueTree();
}

void CEditableLED::LoadControlSkin (juce::Uuid id)
{
    KorvaleComponent::LoadSkin (id);
    repaint();
}

void CEditableLED::FillPropertyPanel (CPropertyPanel* panel)
{
    FillSkinnedPropertyPanel (panel);
}

bool CEditableLED::CreateSkinThumbnail (TLoadedSkin& loaded, SkinObj* skinObject)
{
    // The callback runs only within this call and isn't stored, so capturing this can't outlive
    // the control.
    return CreateLevelStripThumbnail (*this, loaded, skinObject,
                                      [this] (double level) { SetComponentValue (level, true, false); });
}

juce::String CEditableLED::GenerateNewStatement() const
{
    return ControlCode::FillNames ("%VARIABLE_NAME% = new KorvaleLED( \"%NAME%\", \"%DISPLAY_NAME%\", this );", *this);
}
