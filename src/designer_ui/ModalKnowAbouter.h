#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The callback attached to an asynchronously launched dialog window: when the window's modal
    state ends it tells its listeners the result together with the dialog's Uuid, so that one
    owner can tell apart several dialogs it launched.
*/
class CModalKnowAbouter : public juce::ModalComponentManager::Callback
{
public:
    /** Implemented by every owner of an asynchronously launched dialog. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The dialog's modal state ended with this result (0 for its close button or Escape). */
        virtual void OnModalStateFinished (int result, juce::Uuid dialogId) {}
    };

    CModalKnowAbouter() = default;
    ~CModalKnowAbouter() override = default;

    void SetDialogId (juce::Uuid id) { dialogId = id; }
    juce::Uuid GetDialogId() const { return dialogId; }

    /** Adds a listener unless it is registered already. */
    void AddListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }

    void modalStateFinished (int returnValue) override;

private:
    juce::Array<Listener*> listeners;
    juce::Uuid dialogId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CModalKnowAbouter)
};

/**
    Passes a dialog's end on to a listener component only while that component still exists (it
    may go while its dialog is open); made for one launch, it deletes itself once the dialog ended.
*/
template <class Target> class CDialogEndForwarder : public CModalKnowAbouter::Listener
{
public:
    explicit CDialogEndForwarder (Target& target) : safeTarget (&target) {}

    void OnModalStateFinished (int result, juce::Uuid dialogId) override
    {
        std::unique_ptr<CDialogEndForwarder> deleter (this);

        if (auto* target = safeTarget.getComponent())
            target->OnModalStateFinished (result, dialogId);
    }

private:
    juce::Component::SafePointer<Target> safeTarget;
};
