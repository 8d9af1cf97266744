#include "OutputPane.h"
#include "designer_ui/mdLookAndFeel.h"

COutputPane::COutputPane (CGlobalsServer* server) : CBasePane (server, 100, 100, "output"), threadsSubPane (server)
{
    titleBar.titleText = juce::translate ("tab:output");

    auto* lookAndFeel = server != nullptr ? server->GetLookAndFeelManager() : nullptr;

    if (lookAndFeel != nullptr)
        setLookAndFeel (lookAndFeel);

    for (auto* properties : { &outputList.properties, &outputList.GetModel()->properties })
    {
        properties->fontName = juce::Font::getDefaultMonospacedFontName();
        properties->fontHeight = 12.0f;
    }

    outputList.AddListener (this);
    addActionListener (this);

    body.addAndMakeVisible (outputList);
    body.addChildComponent (threadsSubPane);

    resized();

    if (lookAndFeel != nullptr)
        lookAndFeel->SetListboxCustomColors (&outputList);

    CreateClassTreeViewIfNeeded();
    CreateLocalsTreeViewIfNeeded();
    classTreeView->setVisible (false);
    localsTreeView->setVisible (false);
}

COutputPane::~COutputPane()
{
    removeActionListener (this);
    outputList.RemoveListener (this);
    setLookAndFeel (nullptr);
}

void COutputPane::PostOutputString (const juce::String& text)
{
    sendActionMessage (text);
}

void COutputPane::CreateClassTreeViewIfNeeded()
{
    if (classTreeView != nullptr)
        return;

    classTreeView = std::make_unique<CVariablesTreeView> ("class tab", GetGlobalsServer());
    body.addAndMakeVisible (classTreeView.get());
}

void COutputPane::CreateLocalsTreeViewIfNeeded()
{
    if (localsTreeView != nullptr)
        return;

    localsTreeView = std::make_unique<CVariablesTreeView> ("locals tab", GetGlobalsServer());
    body.addAndMakeVisible (localsTreeView.get());
}

juce::StringArray COutputPane::GetOutputLines() const
{
    juce::StringArray lines;

    for (auto* row : outputList.GetModel()->rows)
        lines.add (row->text);

    return lines;
}

void COutputPane::actionListenerCallback (const juce::String& message)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* model = outputList.GetModel();

    for (auto& line : juce::StringArray::fromLines (message))
        model->AppendItem (line, juce::Uuid(), nullptr);

    outputList.RequestUpdateContent();
    outputList.scrollToEnsureRowIsOnscreen (model->getNumRows() - 1);
}

void COutputPane::OnNewRowSelected (COruListbox* list, int row, juce::Uuid id, const juce::String& text)
{
    if (list == &outputList)
        CallListeners ([&] (Listener& l) { l.OnNewOutputPaneRowSelected (row, id, text); });
}

void COutputPane::OnListBoxItemClicked (COruListbox* list, int row, const juce::MouseEvent& e)
{
    if (list != &outputList)
        return;

    auto* model = outputList.GetModel();

    if (! juce::isPositiveAndBelow (row, model->rows.size()))
        return;

    auto* record = model->rows.getUnchecked (row);
    CallListeners ([&] (Listener& l) { l.OnOutputLineClicked (row, record->id, e, record->text); });
}

void COutputPane::OnBodyResized()
{
    auto area = body.getLocalBounds();

    for (juce::Component* view :
         { static_cast<juce::Component*> (&outputList), static_cast<juce::Component*> (&threadsSubPane),
           static_cast<juce::Component*> (classTreeView.get()), static_cast<juce::Component*> (localsTreeView.get()) })
        if (view != nullptr)
            view->setBounds (area);
}
