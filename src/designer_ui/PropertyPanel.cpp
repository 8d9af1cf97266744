/*
 * Builds a scrolled stack of sections whose rows are numbered, coloured and collapsible. A new
 * section goes into the holder inside the viewport, and updatePropHolderLayout then stacks the
 * sections by preferred height; giving a section its bounds makes it place its own rows. Opening
 * or closing a section changes its preferred height, so it finds the panel above it and has
 * everything laid out again through resized.
 */
#include "PropertyPanel.h"

#include "designer_ui/DesignerColourIds.h"

//==============================================================================
CPropertyComponentBase::CPropertyComponentBase (const juce::String& propertyName, int preferredHeight)
    : juce::PropertyComponent (propertyName, preferredHeight)
{
}

// Numbers start at 0 in each section, so a section's first row gets the even colour.
int CPropertyComponentBase::GetRowBackgroundColourId (int number)
{
    return (number % 2) != 0 ? (int) juce::PropertyComponent::backgroundColourId
                             : (int) propertyRowEvenBackgroundColourId;
}

void CPropertyComponentBase::SetRowNumber (int newRowNumber)
{
    rowNumber = newRowNumber;
    // The colour is looked up now and stored in the row under the label outline identifier; a
    // later colour change shows only after another call.
    setColour (juce::Label::outlineColourId, findColour (GetRowBackgroundColourId (rowNumber)));
}

//==============================================================================
void PropertyPanelViewport::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.mods.isAnyMouseButtonDown())
        return;

    // True means the viewport used the wheel itself, so nobody else may react to it.
    if (useMouseWheelMoveIfNeeded (e, wheel))
        return;

    // An unused wheel move goes to the nearest enabled ancestor, with the position converted to
    // its coordinates, so an outer view can still scroll.
    for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
    {
        if (p->isEnabled())
        {
            p->mouseWheelMove (e.getEventRelativeTo (p), wheel);
            return;
        }
    }
}

//==============================================================================
CPropertyPanel::SectionComponent::SectionComponent (const juce::String& sectionTitle,
                                                    const juce::Array<CPropertyComponentBase*>& rows)
    : juce::Component (sectionTitle)
{
    // This height also serves as the width of the clickable square at the left of the header.
    titleHeight = getLookAndFeel().getPropertyPanelSectionHeaderHeight (sectionTitle);

    for (int i = 0; i < rows.size(); ++i)
    {
        auto* row = rows.getUnchecked (i);

        // Null entries are skipped and not counted: A, null, B gives rows 0 and 1, which keeps the
        // colours alternating.
        if (row == nullptr)
            continue;

        propertyComps.add (row);
        row->SetRowNumber (propertyComps.size() - 1);
        addAndMakeVisible (row);
        row->refresh();
    }
}

CPropertyPanel::SectionComponent::~SectionComponent()
{
    propertyComps.clear (true);
}

int CPropertyPanel::SectionComponent::GetPreferredHeight() const
{
    auto height = titleHeight;

    if (isOpen)
        for (auto* row : propertyComps)
            height += row->getPreferredHeight();

    return height;
}

void CPropertyPanel::SectionComponent::mouseUp (const juce::MouseEvent& e)
{
    // Both press and release must lie in the square's width; mouseDoubleClick checks the height.
    // The second release of a double click is left out because the framework calls
    // mouseDoubleClick for it anyway, and the section would toggle twice.
    if (e.getMouseDownX() < titleHeight && e.x < titleHeight && e.getNumberOfClicks() != 2)
        mouseDoubleClick (e);
}

void CPropertyPanel::SectionComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.y >= titleHeight)
        return;

    isOpen = ! isOpen;

    for (auto* row : propertyComps)
        row->setVisible (isOpen);

    // The sections below have to move up or down, which only the panel can do.
    if (auto* panel = findParentComponentOfClass<CPropertyPanel>())
        panel->resized();
}

void CPropertyPanel::SectionComponent::paint (juce::Graphics& g)
{
    if (titleHeight > 0)
        getLookAndFeel().drawPropertyPanelSectionHeader (g, getName(), isOpen, getWidth(), titleHeight);
}

void CPropertyPanel::SectionComponent::resized()
{
    auto y = titleHeight;

    for (auto* row : propertyComps)
    {
        // Rows are placed even while the section is closed; they are invisible then and lie below
        // its bottom edge.
        row->setBounds (1, y, getWidth() - 2, row->getPreferredHeight());
        y = row->getBottom();
    }
}

//==============================================================================
CPropertyPanel::CPropertyPanel()
{
    addAndMakeVisible (viewport);

    holder = new PropertyHolderComponent();
    viewport.setViewedComponent (holder, true);
    viewport.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    messageWhenEmpty = juce::translate ("(nothing selected)");
}

CPropertyPanel::~CPropertyPanel()
{
    // The sections go while the viewport, which owns their holder, still exists.
    clear();
}

int CPropertyPanel::getNumSections() const
{
    return holder->sections.size();
}

CPropertyPanel::SectionComponent* CPropertyPanel::getSection (int index) const
{
    return holder->sections[index];
}

bool CPropertyPanel::isEmpty() const
{
    return holder->sections.isEmpty();
}

void CPropertyPanel::addSection (const juce::String& title, const juce::Array<CPropertyComponentBase*>& rows, bool, int)
{
    // The first section replaces the empty message, which the panel itself painted.
    if (isEmpty())
        repaint();

    auto* section = new SectionComponent (title, rows);
    holder->sections.add (section);
    // The 0 is only the stacking depth among siblings; the order on screen follows the sections
    // array.
    holder->addAndMakeVisible (section, 0);

    updatePropHolderLayout();
}

void CPropertyPanel::clear()
{
    if (isEmpty())
        return;

    holder->sections.clear (true);
    updatePropHolderLayout();
}

void CPropertyPanel::LayOutSections (int width) const
{
    auto y = 0;

    for (auto* section : holder->sections)
    {
        section->setBounds (0, y, width, section->GetPreferredHeight());
        y = section->getBottom();
    }

    // The holder's height decides whether the viewport needs a scroll bar, so it is set once all
    // sections are stacked.
    holder->setSize (width, y);
    holder->repaint();
}

void CPropertyPanel::updatePropHolderLayout() const
{
    auto width = viewport.getMaximumVisibleWidth();
    LayOutSections (width);

    // A scroll bar that appeared or vanished changes the room the sections have.
    auto newWidth = viewport.getMaximumVisibleWidth();

    // At most one repeat: if a scroll bar of 8 cuts 300 to 292, the sections are laid out again at
    // 292 and the width is not checked further.
    if (newWidth != width)
        LayOutSections (newWidth);
}

void CPropertyPanel::resized()
{
    viewport.setBounds (0, 0, getWidth(), getHeight());
    updatePropHolderLayout();
}

void CPropertyPanel::paint (juce::Graphics& g)
{
    if (isEmpty())
    {
        g.setColour (juce::Colour (0x80000000));
        g.setFont (14.0f);
        g.drawText (messageWhenEmpty, 0, 0, getWidth(), 30, juce::Justification::centred, true);
        return;
    }

    auto* last = holder->sections.getLast();

    if (last == nullptr || last->GetNumRows() == 0)
        return;

    auto* row = last->GetRow (last->GetNumRows() - 1);

    // The separator is drawn only below an odd last row: rows 0 to 3 get one, rows 0 to 2 do not.
    if ((row->GetRowNumber() % 2) == 0)
        return;

    auto y = (float) (row->getY() + row->getHeight() + 1);
    g.setColour (findColour (propertyRowSeparatorColourId));
    g.drawLine (0.0f, y, (float) getWidth(), y, 0.5f);
}
