/*
 * Gives the list box its default size of 100 x 150 and fills it with sample rows once Init is
 * called.
 */
#include "EditableListbox.h"
#include "designer_ui/OruListboxModel.h"

CEditableListbox::CEditableListbox (CGlobalsServer* server)
    : CRoutedControl (server, kControlTypeListbox, juce::String())
{
    SetDefaultSize (100, 150, nullptr, true);
    setSize (defaultWidth, defaultHeight);
    setInterceptsMouseClicks (true, true);
    InitializePropertyPanelValueTree();
}

void CEditableListbox::Init()
{
    for (auto* text : { "item 1", "item 2", "item 3" })
    {
        // Rows are added to those present, so a second Init would repeat them.
        GetModel()->AppendItem (text, juce::Uuid(), nullptr);
        RequestUpdateContent();
    }
}
