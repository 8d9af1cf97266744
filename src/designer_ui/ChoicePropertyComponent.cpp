/*
 * Connects a combo box's selected id to a bound value through a RemapperValueSource. Both
 * constructors fill the box, then refer its selected-id value to the remapper, so reading the id
 * looks the value up in the mappings and setting the id writes the mapped value back. In the fancy
 * form, picks and extra-button clicks arrive from the box as callbacks and are passed on to this
 * row's listeners.
 */
#include "ChoicePropertyComponent.h"

#include "core/GlobalsServer.h"

//==============================================================================
CChoicePropertyComponent::RemapperValueSource::RemapperValueSource (const juce::Value& source,
                                                                    const juce::Array<juce::var>& map)
    : sourceValue (source), mappings (map)
{
    sourceValue.addListener (this);
}

CChoicePropertyComponent::RemapperValueSource::~RemapperValueSource()
{
    sourceValue.removeListener (this);
}

juce::var CChoicePropertyComponent::RemapperValueSource::getValue() const
{
    // With mappings {"a", "b"} and the value "b", the loop returns id 2. With mappings {1, 2} and
    // the text "2", no type matches, but the looser comparison finds index 1 and again gives id 2.
    auto target = sourceValue.getValue();

    // A mapping of the value's own type wins, but its position is that of the first mapping
    // equal to it; otherwise the framework's looser equality decides.
    for (auto& mapping : mappings)
        if (mapping.equalsWithSameType (target))
            return mappings.indexOf (mapping) + 1;

    auto index = mappings.indexOf (target);
    return index >= 0 ? index + 1 : unmatchedId;
}

void CChoicePropertyComponent::RemapperValueSource::setValue (const juce::var& newValue)
{
    // The combo box echoes the id it shows for the bound value (for a value none of the items
    // stands for, the id shown in its place): only a different item is a choice to store.
    if ((int) newValue == (int) getValue())
        return;

    // Ids start at 1 and the array at 0. Id 0, meaning nothing selected, asks for index -1, for
    // which the array returns a void var, so clearing the selection stores void.
    auto mapped = mappings[(int) newValue - 1];

    // Two items may stand for the same value: with mappings {"a", "b", "a"} and "a" stored,
    // picking id 3 maps to "a" again, and no write or change message follows.
    if (! mapped.equalsWithSameType (sourceValue.getValue()))
        sourceValue = mapped;
}

void CChoicePropertyComponent::RemapperValueSource::valueChanged (juce::Value&)
{
    // Passing true calls the listeners at once instead of queuing the message, so the box follows
    // as soon as the source value reports its change.
    sendChangeMessage (true);
}

//==============================================================================
CChoicePropertyComponent::CChoicePropertyComponent (CGlobalsServer* globals, const juce::Value& valueToControl,
                                                    const juce::String& propertyName, const juce::String& tooltip,
                                                    const juce::Array<ChooserItem>& items)
    : CPropertyComponentBase (propertyName)
{
    tooltipText = tooltip;

    auto font = CFancyDropdown::GetDefaultFont();
    int largestWidth = 0, largestHeight = 0, widestText = 0;

    // Measured before the box is filled, because the dropdown takes the picture size and minimum
    // width in its constructor, which runs at the first item.
    for (auto& item : items)
    {
        if (item.image != nullptr)
        {
            largestWidth = juce::jmax (largestWidth, item.image->getWidth());
            largestHeight = juce::jmax (largestHeight, item.image->getHeight());
        }

        widestText = juce::jmax (widestText, (int) std::ceil (font.getStringWidthFloat (item.text)));
    }

    auto fancy = std::make_unique<CFancyComboBox>();
    fancy->pictureWidth = largestWidth;
    fancy->pictureHeight = largestHeight;
    // The cap keeps one long text from stretching the list: a widest text of 260 pixels gives 200.
    // The search bar appears from 15 items on.
    fancy->minimumItemWidth = juce::jmin (widestText, maximumItemTextWidth);
    fancy->showSearchBar = items.size() > maximumItemsWithoutSearchBar;

    addAndMakeVisible (*fancy);
    fancy->listeners.addIfNotAlreadyThere (this);

    if (globals != nullptr)
        fancy->popupParent = globals->GetMainInterfaceComponent();

    juce::Array<juce::var> mappings;

    for (auto& item : items)
    {
        // Ids must run 1, 2, 3 in step with the mappings, since the remapper finds an item's value
        // at id - 1. Each pass therefore adds exactly one id and one mapping.
        fancy->addItem (item.text, ++fancy->nextItemId);

        if (item.image != nullptr)
        {
            fancy->pictureWidth = juce::jmax (fancy->pictureWidth, item.image->getWidth());
            fancy->pictureHeight = juce::jmax (fancy->pictureHeight, item.image->getHeight());
        }

        if (fancy->dropdown == nullptr)
        {
            fancy->dropdown = std::make_unique<CFancyDropdown> (fancy->pictureWidth, fancy->pictureHeight,
                                                                fancy->minimumItemWidth, false);
            fancy->dropdown->listeners.addIfNotAlreadyThere (fancy.get());
        }

        fancy->dropdown->model.AddItem (item.text, item.image != nullptr ? *item.image : juce::Image(), item.id, 0);
        mappings.add (item.id.toString());
    }

    // The remapper is reference-counted: the temporary Value takes the first reference and the
    // box's selected-id value then shares it. The raw pointer is usable only as long as that value
    // refers to the remapper.
    remapper = new RemapperValueSource (valueToControl, mappings);
    fancy->getSelectedIdAsValue().referTo (juce::Value (remapper));
    fancy->setEditableText (false);
    comboBox = std::move (fancy);
}

CChoicePropertyComponent::CChoicePropertyComponent (const juce::Value& valueToControl, const juce::String& propertyName,
                                                    const juce::StringArray& choiceTexts,
                                                    const juce::Array<juce::var>& correspondingValues,
                                                    const juce::String& tooltip)
    : CPropertyComponentBase (propertyName), choices (choiceTexts)
{
    comboBox = std::make_unique<juce::ComboBox> (juce::String());
    addAndMakeVisible (*comboBox);

    // An id is the text's position plus one, separators included: {"A", "", "B"} gives ids 1 and
    // 3, so correspondingValues needs a filler at index 1. Texts must be unique, as a repeated one
    // would get the id of its first occurrence.
    for (int i = 0; i < choices.size(); ++i)
    {
        if (choices[i].isEmpty())
            comboBox->addSeparator();
        else
            comboBox->addItem (choices[i], choices.indexOf (choices[i]) + 1);
    }

    comboBox->setEditableText (false);
    tooltipText = tooltip;
    remapper = new RemapperValueSource (valueToControl, correspondingValues);
    comboBox->getSelectedIdAsValue().referTo (juce::Value (remapper));
}

CChoicePropertyComponent::~CChoicePropertyComponent()
{
    if (auto* fancy = GetFancyComboBox())
        fancy->listeners.removeAllInstancesOf (this);
}

void CChoicePropertyComponent::addListener (CListenerBase* listener)
{
    if (auto* choiceListener = dynamic_cast<Listener*> (listener))
        listeners.addIfNotAlreadyThere (choiceListener);
}

void CChoicePropertyComponent::setIndex (int index)
{
    // An index beyond the items gives item id 0: nothing selected.
    comboBox->setSelectedItemIndex (index, juce::dontSendNotification);
}

int CChoicePropertyComponent::getIndex() const
{
    return comboBox->getSelectedItemIndex();
}

void CChoicePropertyComponent::ShowFirstItemForUnmatchedValue()
{
    // Call this once the items are in; an empty box yields id 0, which still means nothing
    // selected. With ids 1 to 3 and an unmatched value, getValue() now returns 1 while the stored
    // value stays untouched.
    remapper->SetUnmatchedId (comboBox->getItemId (0));
}

void CChoicePropertyComponent::OnItemSelected (int index, const juce::Uuid& id, const juce::String&)
{
    // Listeners hear of a custom id before the selection moves, so the id value they receive still
    // holds the previous choice. Counting down with a second bounds check keeps the loop valid if
    // the list shrinks during a callback.
    if (comboBox != nullptr && customIds.contains (id))
        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                listeners.getUnchecked (i)->OnCustomIDSelected (id, comboBox->getSelectedIdAsValue());

    // setIndex() silences only the box's own change callbacks; the selected id still changes, and
    // through the remapper so does the bound value.
    setIndex (index);
}

void CChoicePropertyComponent::OnExtraButtonClicked (const TExtraButtonInfo& info)
{
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnExtraButtonClicked (info);
}
