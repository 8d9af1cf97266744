#include "DesignerUiTest.h"

#include "core/GlobalsServer.h"
#include "designer_ui/ChoicePropertyComponent.h"

namespace
{
struct TestGlobals : public CGlobalsServer
{
    explicit TestGlobals (juce::Component& c) : main (c) {}
    juce::Component* GetMainInterfaceComponent() override { return &main; }
    juce::Component& main;
};

struct ChoiceEvents : public CChoicePropertyComponent::Listener
{
    ChoiceEvents (juce::StringArray& log, const juce::String& name) : calls (log), me (name) {}

    void OnCustomIDSelected (const juce::Uuid& id, juce::Value& selectedIdValue) override
    {
        calls.add (me + " custom " + id.toString() + " at " + selectedIdValue.toString());
    }

    void OnExtraButtonClicked (const TExtraButtonInfo& info) override { calls.add (me + " button " + info.text); }

    juce::StringArray& calls;
    juce::String me;
};

struct OtherListener : public CListenerBase
{
};

class ChoiceRowTest : public DesignerUiTest
{
protected:
    juce::Array<ChooserItem> MakeItems (int count, const juce::Image* image = nullptr)
    {
        juce::Array<ChooserItem> items;

        for (int i = 0; i < count; ++i)
            items.add ({ "skin " + juce::String (i), juce::Uuid(), image });

        return items;
    }

    juce::Value value;
    juce::StringArray calls;
};
} // namespace

TEST_F (ChoiceRowTest, FancyFormSizesItsListFromTheItems)
{
    juce::Image small (juce::Image::ARGB, 30, 20, true), large (juce::Image::ARGB, 50, 40, true), none;
    juce::Array<ChooserItem> items;
    items.add ({ "a", juce::Uuid(), &small });
    items.add ({ "b", juce::Uuid(), &large });
    items.add ({ "c", juce::Uuid(), nullptr }); // no picture: no effect on the size
    items.add ({ "d", juce::Uuid(), &none });   // a null picture counts as 0 x 0
    items.add ({ juce::String::repeatedString ("W", 100), juce::Uuid(), nullptr });

    CChoicePropertyComponent row (nullptr, value, "Skin", "tip", items);
    auto* box = row.GetFancyComboBox();
    ASSERT_NE (box, nullptr);

    EXPECT_EQ (box->pictureWidth, 50);
    EXPECT_EQ (box->pictureHeight, 40);
    EXPECT_EQ (box->minimumItemWidth, 200); // the very long text is measured at most 200 wide
    EXPECT_FALSE (box->showSearchBar);
    EXPECT_EQ (box->popupParent, nullptr);
    EXPECT_EQ (box->nextItemId, 5);
    EXPECT_EQ (box->getItemId (4), 5);
    EXPECT_EQ (box->dropdown->model.allItems.size(), 5);
    EXPECT_FALSE (box->isTextEditable());
    EXPECT_EQ (row.getTooltip(), "tip");
    EXPECT_EQ (row.getPreferredHeight(), 25);
}

TEST_F (ChoiceRowTest, SearchBarFromFifteenItems)
{
    CChoicePropertyComponent fourteen (nullptr, value, "Skin", {}, MakeItems (14));
    CChoicePropertyComponent fifteen (nullptr, value, "Skin", {}, MakeItems (15));
    EXPECT_FALSE (fourteen.GetFancyComboBox()->showSearchBar);
    EXPECT_TRUE (fifteen.GetFancyComboBox()->showSearchBar);
}

TEST_F (ChoiceRowTest, FancyFormStoresTheChosenItemsUuid)
{
    auto items = MakeItems (3);
    value = items[1].id.toString();
    CChoicePropertyComponent row (nullptr, value, "Skin", {}, items);

    EXPECT_EQ (row.getIndex(), 1);
    EXPECT_EQ (row.GetComboBox()->getText(), "skin 1");

    row.setIndex (2);
    EXPECT_EQ (value.toString(), items[2].id.toString());
    EXPECT_EQ (value.toString().length(), 32);
    EXPECT_FALSE (value.toString().containsChar ('-'));

    const auto unlisted = juce::Uuid().toString(); // no such item
    value = unlisted;
    EXPECT_EQ (row.getIndex(), -1);
    EXPECT_EQ (row.GetComboBox()->getSelectedId(), 0);

    // Once the box has caught up with the change, the value it does not list is still there.
    ASSERT_TRUE (PumpUntil ([&] { return row.GetComboBox()->getText().isEmpty(); }));
    PumpFor (20);
    EXPECT_EQ (value.toString(), unlisted);
}

TEST_F (ChoiceRowTest, PickingInTheDropdownWritesTheValueAndCustomItemsNotifyFirst)
{
    juce::Component main;
    TestGlobals globals (main);
    auto items = MakeItems (4);
    juce::Uuid browseId;
    items.add ({ juce::translate ("props.dropdown.browse"), browseId, nullptr });

    auto* row = new CChoicePropertyComponent (&globals, value, "Skin", {}, items);
    row->AddCustomID (browseId);
    ChoiceEvents a (calls, "A"), b (calls, "B");
    OtherListener other;
    row->addListener (nullptr);
    row->addListener (&other);
    row->addListener (&a);
    row->addListener (&b);
    row->addListener (&a);

    CPropertyPanel panel;
    panel.addSection ("Knob", { row });
    main.addAndMakeVisible (panel);
    panel.setBounds (0, 0, 400, 100);
    UiDriver::TestWindow window (main, 800, 600);

    auto* box = row->GetFancyComboBox();
    EXPECT_EQ (box->popupParent, &main);

    // A pick through the drop-down.
    box->OnItemSelected (2, items[2].id, items[2].text);
    EXPECT_EQ (value.toString(), items[2].id.toString());
    EXPECT_TRUE (calls.isEmpty());

    // The custom item: listeners first (with the selection as it was), then the selection.
    box->OnItemSelected (4, browseId, items[4].text);
    EXPECT_EQ (calls, juce::StringArray ("B custom " + browseId.toString() + " at 3",
                                         "A custom " + browseId.toString() + " at 3"));
    EXPECT_EQ (value.toString(), browseId.toString());

    calls.clear();
    box->OnExtraButtonClicked ({ "Browse", juce::Uuid(), true, "skin" });
    EXPECT_EQ (calls, juce::StringArray ("B button Browse", "A button Browse"));
}

TEST_F (ChoiceRowTest, PlainFormMapsTextsToValues)
{
    value = "c";
    CChoicePropertyComponent row (value, "Orientation", { "Left", "", "Right" }, { "a", "b", "c" }, "tip");
    auto* box = row.GetComboBox();
    EXPECT_EQ (row.GetFancyComboBox(), nullptr);

    EXPECT_EQ (box->getNumItems(), 2);
    EXPECT_EQ (box->getItemId (0), 1);
    EXPECT_EQ (box->getItemId (1), 3);
    EXPECT_EQ (box->getText(), "Right");

    row.setIndex (0);
    EXPECT_EQ (value.toString(), "a");
    row.setIndex (1);
    EXPECT_EQ (value.toString(), "c");

    // Out of range selects nothing and writes a void value.
    row.setIndex (5);
    EXPECT_TRUE (value.getValue().isVoid());
    EXPECT_EQ (row.getIndex(), -1);

    // A value changed elsewhere shows as soon as its change message arrives.
    value = "a";
    ASSERT_TRUE (PumpUntil ([&] { return row.getIndex() == 0; }));
    EXPECT_EQ (box->getText(), "Left");
}

TEST_F (ChoiceRowTest, EqualTextsShareTheFirstValue)
{
    CChoicePropertyComponent row (value, "Type", { "Same", "Same" }, { 10, 20 }, {});
    row.setIndex (1);
    EXPECT_EQ ((int) value.getValue(), 10);
}

TEST_F (ChoiceRowTest, RemapperMatchesTypesFirstThenLoosely)
{
    struct Case
    {
        juce::Array<juce::var> mappings;
        juce::var bound;
        int expectedId;
    };

    const Case cases[] = {
        // Same-type match is the integer, but its position is that of the first equal mapping.
        { { juce::var ("1"), juce::var (1) }, juce::var (1), 1 },
        // A text 7 finds the integer 7 loosely.
        { { juce::var (5), juce::var (7) }, juce::var ("7"), 2 },
        { { juce::var (5), juce::var (7) }, juce::var (9), 0 },
    };

    for (auto& c : cases)
    {
        juce::Value bound (c.bound);
        juce::Value remapped (new CChoicePropertyComponent::RemapperValueSource (bound, c.mappings));
        EXPECT_EQ ((int) remapped.getValue(), c.expectedId) << c.bound.toString();
    }

    // Writing the id the value shows already (the combo box's echo) leaves the value as it is;
    // another id writes its mapping.
    juce::Value bound (juce::var (5));
    juce::Value remapped (new CChoicePropertyComponent::RemapperValueSource (bound, { juce::var ("5"), 7 }));
    remapped = 1;
    EXPECT_TRUE (bound.getValue().isInt());
    remapped = 2;
    EXPECT_EQ (bound.getValue(), juce::var (7));
    remapped = 0;
    EXPECT_TRUE (bound.getValue().isVoid());

    // A value no item stands for may show as an item, which is then no choice of the user's.
    juce::Value stale (juce::var ("gone"));
    auto* source = new CChoicePropertyComponent::RemapperValueSource (stale, { juce::var ("none"), juce::var ("a") });
    juce::Value shown (source);
    source->SetUnmatchedId (1);
    EXPECT_EQ ((int) shown.getValue(), 1);
    shown = 1;
    EXPECT_EQ (stale.toString(), "gone");
    shown = 2;
    EXPECT_EQ (stale.toString(), "a");
}
