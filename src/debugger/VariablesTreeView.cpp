#include "VariablesTreeView.h"

CVariablesTreeView::CVariablesTreeView (const juce::String& name, CGlobalsServer* server)
    : juce::TreeView (name), CGlobalsClient (server)
{
}

CVariablesTreeView::~CVariablesTreeView()
{
    deleteRootItem();
}
