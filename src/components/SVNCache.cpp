/*
 * Parses SVG data once per address and hands out the same drawable to later callers, counting
 * their uses. Each successful getFromMemory or IncrementUse is to be matched by one remove, and
 * the last remove deletes the drawable. The cache itself is created on first use and reached
 * through svnc.
 */
#include "SVNCache.h"

#include "core/SvgDataCheck.h"

SVNCache* SVNCache::svnc = nullptr;

SVNCache::~SVNCache()
{
    for (auto& entry : entries)
        delete entry.drawable;

    entries.clear();

    if (svnc == this)
        svnc = nullptr;
}

SVNCache& SVNCache::GetCache()
{
    if (svnc == nullptr)
        svnc = new SVNCache();

    return *svnc;
}

juce::DrawableComposite* SVNCache::getFromMemory (const void* data, int size)
{
    auto& cache = GetCache();

    for (auto& entry : cache.entries)
    {
        // Only the address decides a hit; the size is not compared.
        if (entry.data == data)
        {
            ++entry.useCount;
            return entry.drawable;
        }
    }

    if (data == nullptr || size <= 0)
        return nullptr;

    // The bytes come from resources of projects and packages: only a drawing that passes the checks is parsed.
    auto drawable = SvgDataCheck::CreateDrawable (data, (size_t) size);

    // Any other kind of drawable stays with the unique_ptr and is deleted. Failures are not
    // cached, so the next call parses again.
    if (auto* composite = dynamic_cast<juce::DrawableComposite*> (drawable.get()))
    {
        drawable.release();
        cache.entries.add ({ composite, data, size, 1 });
        return composite;
    }

    return nullptr;
}

juce::DrawableComposite* SVNCache::IncrementUse (juce::DrawableComposite* drawable)
{
    bool found = false;

    for (auto& entry : GetCache().entries)
    {
        if (entry.drawable == drawable)
        {
            ++entry.useCount;
            found = true;
        }
    }

    return found ? drawable : nullptr;
}

void SVNCache::remove (juce::DrawableComposite* drawable)
{
    // Reads svnc directly, since GetCache would create a new cache just to give back a use.
    if (svnc == nullptr || drawable == nullptr)
        return;

    auto& entries = svnc->entries;

    for (int i = entries.size(); --i >= 0;)
    {
        auto& entry = entries.getReference (i);

        if (entry.drawable != drawable)
            continue;

        if (entry.useCount <= 1)
        {
            // `entry` refers into the array, so the drawable must be deleted before the element is
            // removed.
            delete entry.drawable;
            entries.remove (i);
        }
        else
        {
            --entry.useCount;
        }

        return;
    }
}
