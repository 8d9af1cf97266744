/*
 * Hosts the library tabs and stretches them over its whole area.
 */
#include "KorvLibrary.h"

KorvLibrary::KorvLibrary (KorvaleObjects* objects) : mObjects (objects)
{
    addAndMakeVisible (mTabs);
}

KorvLibrary::~KorvLibrary() = default;

void KorvLibrary::resized()
{
    mTabs.setBounds (getLocalBounds());
}
