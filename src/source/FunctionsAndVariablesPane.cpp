#include "FunctionsAndVariablesPane.h"

CFunctionsAndVariablesPane::CFunctionsAndVariablesPane()
{
    layout.setItemLayout (0, 50, 5000, -0.5);
    layout.setItemLayout (1, resizerBarHeight, resizerBarHeight, resizerBarHeight);
    layout.setItemLayout (2, 50, 5000, -0.5);

    addAndMakeVisible (moduleFunctionsArea);
    addAndMakeVisible (resizerBar);
    addAndMakeVisible (libraryArea);

    moduleFunctionsTree = std::make_unique<CModuleFunctionsTreeView>();
    moduleFunctionsArea.addAndMakeVisible (moduleFunctionsTree.get());
    moduleFunctionsTree->AddListener (this);
}

CFunctionsAndVariablesPane::~CFunctionsAndVariablesPane()
{
    moduleFunctionsTree->RemoveListener (this);
}

void CFunctionsAndVariablesPane::OnModulePaneSelectionChange (juce::Uuid id, bool isSelected)
{
    if (! isSelected)
        return;

    for (auto* l : juce::Array<Listener*> (listeners))
        l->OnNewModulePaneItemSelected (id);
}

void CFunctionsAndVariablesPane::SetLibraryProportion (double v)
{
    if (! (v > 0.0 && v < 1.0))
        return;

    layout.setItemLayout (0, 50, 5000, -(1.0 - v));
    layout.setItemLayout (2, 50, 5000, -v);
    resized();
}

void CFunctionsAndVariablesPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff535353));
}

void CFunctionsAndVariablesPane::resized()
{
    juce::Component* items[] = { &moduleFunctionsArea, &resizerBar, &libraryArea };
    layout.layOutComponents (items, 3, 0, 0, getWidth(), getHeight(), true, true);
    moduleFunctionsTree->setBounds (moduleFunctionsArea.getLocalBounds());
}
