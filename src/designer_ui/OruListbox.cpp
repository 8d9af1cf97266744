/*
 * Keeps a list box, its own model and its listeners in step. Changes to the rows go to the model
 * first, which is renumbered, and then to a content update. That update runs directly on the
 * message thread or travels as an action message that the list sends to itself. The same messages
 * can clear the list or select a row. Selections and clicks are passed on to the listeners, the
 * latest added first.
 */
#include "OruListbox.h"

const juce::String COruListbox::updateMessage ("update.listbox.notify");
const juce::String COruListbox::clearMessage ("clear.listbox");
const juce::String COruListbox::selectRowMessagePrefix ("listbox.select.row.");

COruListbox::COruListbox (const juce::String& name) : juce::ListBox (name, nullptr)
{
    // During construction a call resolves to this class's CreateListboxModel, even if a derived
    // class were to override it; InstallModel can build the model again once the object is
    // complete.
    model.reset (CreateListboxModel());
    setModel (model.get());
    model->owner = this;
    model->AddListener (this);

    setColour (juce::ListBox::backgroundColourId, properties.backgroundColour);
    setColour (juce::ListBox::outlineColourId, properties.outlineColour);
    setOutlineThickness (properties.outlineThickness);
    setMultipleSelectionEnabled (properties.multipleSelection);
    setRowSelectedOnMouseDown (properties.selectOnMouseDown);
    model->properties.allowDragOut = properties.allowDragOut;

    RequestUpdateContent();
    setColour (juce::ListBox::backgroundColourId, getLookAndFeel().findColour (juce::ListBox::backgroundColourId));
    addActionListener (this);
}

COruListbox::~COruListbox()
{
    // The rows are emptied and the content updated while the model is still attached. The model is
    // then detached before it is deleted, so the base class never holds a dangling pointer.
    if (model != nullptr)
        model->ClearItems();

    updateContent();
    removeActionListener (this);
    setModel (nullptr);
    model.reset();
    listeners.clear();
}

void COruListbox::InstallModel()
{
    // Detached first, because the reset deletes the old model that the base class would otherwise
    // still point to.
    setModel (nullptr);
    model.reset (CreateListboxModel());
    setModel (model.get());
    model->owner = this;
    model->AddListener (this);
    model->properties.allowDragOut = properties.allowDragOut;
    RequestUpdateContent();
}

COruListboxModel* COruListbox::CreateListboxModel()
{
    return new COruListboxModel();
}

void COruListbox::OnSelectedRowsChanged (int lastRowSelected)
{
    // An emptied selection or a row outside the model is dropped here, so listeners hear of new
    // selections but not of a cleared one.
    if (model == nullptr || getNumSelectedRows() == 0 ||
        ! juce::isPositiveAndBelow (lastRowSelected, model->rows.size()))
        return;

    auto* record = model->rows.getUnchecked (lastRowSelected);

    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnNewRowSelected (this, lastRowSelected, record->id, record->text);
}

void COruListbox::OnListBoxItemClicked (int row, const juce::MouseEvent& e)
{
    for (int i = listeners.size(); --i >= 0;)
        if (i < listeners.size())
            listeners.getUnchecked (i)->OnListBoxItemClicked (this, row, e);
}

void COruListbox::actionListenerCallback (const juce::String& message)
{
    if (message == updateMessage)
    {
        updateContent();
        repaint();
    }
    else if (message == clearMessage)
    {
        if (model == nullptr)
            return;

        model->ClearItems();
        updateContent();
    }
    else if (message.startsWith (selectRowMessagePrefix))
    {
        // "listbox.select.row.7" yields 7. The list may have shrunk between sending and delivery,
        // so the number is checked again, and one out of range clears the selection.
        auto row = message.fromFirstOccurrenceOf (selectRowMessagePrefix, false, false).getIntValue();

        if (juce::isPositiveAndBelow (row, getModel() != nullptr ? getModel()->getNumRows() : 0))
            selectRow (row);
        else
            deselectAllRows();
    }
}

// Components may be touched only on the message thread, so a call from another thread posts the
// update instead of doing it.
void COruListbox::RequestUpdateContent()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        updateContent();
        repaint();
    }
    else
    {
        sendActionMessage (updateMessage);
    }
}

void COruListbox::RemoveItem (juce::Uuid id)
{
    if (model == nullptr)
        return;

    auto index = model->IndexOfItem (id);

    if (index >= 0)
    {
        // The base class keeps its selection by row number, so the row is deselected while the
        // index still names it; afterwards the number would belong to the next row.
        if (isRowSelected (index))
            deselectRow (index);

        model->rows.remove (index);
        model->RenumberRows();
    }

    RequestUpdateContent();
}

void COruListbox::MoveItem (int index, int offset, bool select)
{
    if (model == nullptr)
        return;

    auto count = model->rows.size();
    auto target = index;

    if (juce::isPositiveAndBelow (index, count))
    {
        // The target is clamped to the list: with 5 rows, index 3 and offset 4 give 4, and index 1
        // with offset -3 gives 0. An invalid index leaves target equal to index, so nothing moves
        // or gets selected.
        target = juce::jmin (juce::jmax (index + offset, 0), count - 1);

        if (target != index)
        {
            model->rows.move (index, target);
            model->RenumberRows();
        }
    }

    sendActionMessage (updateMessage);

    // Sent after the update message so that the selection is applied to the refreshed rows. The
    // number is the clamped target, not index plus offset.
    if (target != index && select)
        sendActionMessage (selectRowMessagePrefix + juce::String (target));

    repaint();
}

void COruListbox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel is ignored while a button is held, so the rows do not scroll away under a drag.
    if (e.mods.isLeftButtonDown() || e.mods.isRightButtonDown() || e.mods.isMiddleButtonDown())
        return;

    juce::ListBox::mouseWheelMove (e, wheel);
}

void COruListbox::paintOverChildren (juce::Graphics& g)
{
    // Painted after the child components, so the rows cannot cover the outline.
    if (bOutline && getOutlineThickness() >= 1)
    {
        g.setColour (findColour (juce::ListBox::outlineColourId));
        g.drawRect (getLocalBounds(), getOutlineThickness());
    }
}
