#pragma once

#include "host_ui/SafeDialogListener.h"
#include "store/TCatItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

class JavaModule;

/**
    The information box of a module: its store picture, name, build number, maker, copyright,
    description and web page, in an in-window dialog. Everything but the build number and the
    copyright comes from the store catalog, so a module the catalog does not know shows no box.
    The cabinet manager owns one box and reuses it for every module. Message thread only.
*/
class AboutModuleBox : public juce::Component, public SafeDialogListener, public juce::ActionListener
{
public:
    AboutModuleBox();
    ~AboutModuleBox() override;

    /** Fills the box for the module and shows it centred on parent; nothing for a null module or
        one the catalog does not know. */
    void Show (juce::Component* parent, JavaModule* module);

    void paint (juce::Graphics& g) override;
    void resized() override {}

    /** The web client's "downloaded_image_<id>" notice brings the awaited picture. */
    void actionListenerCallback (const juce::String& message) override;

    /** Closing the dialog ends any wait for a picture. */
    bool OnDialogClose (juce::String tag) override;

    juce::Component* GetDialog() const { return dialog.get(); }
    const TCatItem& GetCatalogRecord() const { return catalogRecord; }
    bool IsWaitingForPicture() const { return listeningToWeb; }

    // The value elements, for the parts that read them.
    juce::ImageComponent& GetPicture() { return *picture; }
    juce::Label& GetNameLabel() { return *name; }
    juce::Label& GetBuildLabel() { return *build; }
    juce::Label& GetMakerLabel() { return *maker; }
    juce::Label& GetCopyrightLabel() { return *copyright; }
    juce::HyperlinkButton& GetWebLink() { return *webLink; }
    juce::TextEditor& GetDescription() { return *description; }

private:
    juce::WeakReference<juce::Component> dialog;
    TCatItem catalogRecord;
    std::unique_ptr<juce::ImageComponent> picture;
    std::unique_ptr<juce::Label> nameCaption, buildCaption, makerCaption, copyrightCaption;
    std::unique_ptr<juce::HyperlinkButton> webLink;
    std::unique_ptr<juce::TextEditor> description;
    std::unique_ptr<juce::Label> name, build, maker, copyright, descriptionCaption;
    bool listeningToWeb = false;

    void LoadPicture();
    void StopListeningToWeb();

    JUCE_DECLARE_NON_COPYABLE (AboutModuleBox)
};
