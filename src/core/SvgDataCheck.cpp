#include "SvgDataCheck.h"

#include "BoundedText.h"
#include "ImageDataCheck.h"
#include "XmlTextCheck.h"

namespace
{
// References are followed by recursion in the parser, on top of the nesting.
constexpr int maxReferenceDepth = 2 * XmlTextCheck::maxDepth;

// Style text: at most this long, and at most this many characters scanned in all. For every
// attribute it looks up (a few dozen per element) on an element or an ancestor with a class,
// the parser scans the whole style text.
constexpr int maxStyleTextLength = 1 << 20;
constexpr juce::int64 maxStyleScan = (juce::int64) 1 << 32;
constexpr juce::int64 styleLookupsPerElement = 32;

// References looked up (each by a search of the whole document) times the elements searched.
constexpr juce::int64 maxLookupWork = (juce::int64) 1 << 24;

// Working out which clip paths each element may use: characters searched, targets kept.
constexpr juce::int64 maxReferenceSearch = (juce::int64) 1 << 26;

/** Walks the document as the parser will: which element each id names (the first one that is
    not a "defs"), which clip paths each element may inherit, where each `use` leads, and how
    many elements parsing visits when every reference is followed as often as it is met. Where
    the parser's choice depends on style text, every candidate counts. */
class SvgWalker
{
public:
    bool Check (const juce::XmlElement& root)
    {
        if (! Collect (root, -1, 0))
            return false;

        if (! FindTargets() || ! StyleScanFits() || ! PicturesAreSafe())
            return false;

        states.assign (nodes.size() * 2, unvisited);
        costs.assign (nodes.size() * 2, {});
        Work work;

        // Each reference is looked up by a search of the whole document.
        return Cost (0, false, 0, work) && work.lookups * (juce::int64) nodes.size() <= maxLookupWork;
    }

private:
    struct Node
    {
        const juce::XmlElement* xml;
        int parent;
        std::vector<int> children;
        std::vector<int> clipTargets; // its own and its ancestors'
        int useTarget = -1;
        int classLevels = 0;        // it and its ancestors with a class
        juce::int64 references = 0; // that it may look up: its own, inherited and from style text
    };

    /** Elements visited and references looked up. */
    struct Work
    {
        juce::int64 steps = 0, lookups = 0;

        bool Add (const Work& other)
        {
            steps += other.steps;
            lookups += other.lookups;
            return steps <= SvgDataCheck::maxParseSteps && lookups <= maxLookupWork;
        }
    };

    enum State : char
    {
        unvisited,
        underway,
        done
    };

    static bool IsTag (const juce::XmlElement& xml, const char* tag)
    {
        return xml.getTagNameWithoutNamespace().equalsIgnoreCase (tag);
    }

    bool Collect (const juce::XmlElement& xml, int parent, int depth)
    {
        if (depth > XmlTextCheck::maxDepth || (int) nodes.size() >= SvgDataCheck::maxParseSteps)
            return false;

        auto index = (int) nodes.size();
        nodes.push_back ({ &xml, parent, {}, {}, -1, 0 });

        if (parent >= 0)
            nodes[(size_t) parent].children.push_back (index);

        if (IsTag (xml, "style"))
        {
            styleText << xml.getAllSubText() << "\n";
            ++numStyleElements;
        }

        for (auto* child : xml.getChildIterator())
            if (! Collect (*child, index, depth + 1))
                return false;

        return true;
    }

    bool FindTargets()
    {
        // The parser searches below the root, depth first, and passes over a "defs" that matches.
        std::map<juce::String, int> elementOfId;

        for (size_t i = 1; i < nodes.size(); ++i)
        {
            auto& xml = *nodes[i].xml;

            if (xml.hasAttribute ("id") && ! xml.hasTagName ("defs"))
                elementOfId.emplace (xml.getStringAttribute ("id"), (int) i);
        }

        std::vector<std::pair<juce::String, int>> clipPaths;

        for (auto& [id, index] : elementOfId)
            if (id.isNotEmpty() && nodes[(size_t) index].xml->hasTagNameIgnoringNamespace ("clipPath"))
                clipPaths.emplace_back (id, index);

        // Clip paths that the style text could name, for the elements with a class.
        std::vector<int> styleTargets;

        if (styleText.containsIgnoreCase ("clip-path"))
            for (auto& [id, index] : clipPaths)
                if (styleText.contains (id))
                    styleTargets.push_back (index);

        std::sort (styleTargets.begin(), styleTargets.end());
        auto styleReferences = CountOf (styleText, "url(");
        juce::int64 searched = 0, numTargets = 0;

        // Parents come before their children, so inherited targets are known when needed.
        for (auto& node : nodes)
        {
            auto& xml = *node.xml;
            std::vector<int> own;

            if (xml.hasAttribute ("class"))
            {
                ++node.classLevels;
                own = styleTargets;
                node.references += styleReferences;
            }

            for (int i = 0; i < xml.getNumAttributes(); ++i)
                node.references += CountOf (xml.getAttributeValue (i), "url(");

            if (xml.getStringAttribute ("xlink:href").startsWithChar ('#'))
                ++node.references;

            juce::StringArray sources{ xml.getStringAttribute ("clip-path") };

            if (auto style = xml.getStringAttribute ("style"); style.containsIgnoreCase ("clip-path"))
                sources.add (style);

            for (auto& source : sources)
            {
                if (source.isEmpty())
                    continue;

                searched += (juce::int64) source.length() * (juce::int64) clipPaths.size();

                for (auto& [id, index] : clipPaths)
                    if (source.contains (id))
                        own.push_back (index);
            }

            std::sort (own.begin(), own.end());

            if (node.parent >= 0)
            {
                auto& parent = nodes[(size_t) node.parent];
                node.classLevels += parent.classLevels;
                node.references += parent.references;
                std::set_union (parent.clipTargets.begin(), parent.clipTargets.end(), own.begin(), own.end(),
                                std::back_inserter (node.clipTargets));
            }
            else
            {
                node.clipTargets = own;
            }

            node.clipTargets.erase (std::unique (node.clipTargets.begin(), node.clipTargets.end()),
                                    node.clipTargets.end());
            numTargets += (juce::int64) node.clipTargets.size();

            if (searched > maxReferenceSearch || numTargets > maxReferenceSearch)
                return false;

            if (IsTag (xml, "use"))
            {
                auto link = xml.getStringAttribute ("xlink:href");

                if (link.startsWithChar ('#'))
                    if (auto found = elementOfId.find (link.substring (1)); found != elementOfId.end())
                        node.useTarget = found->second;
            }
        }

        return true;
    }

    static juce::int64 CountOf (const juce::String& text, const char* part)
    {
        juce::int64 count = 0;

        for (int i = text.indexOf (part); i >= 0; i = text.indexOf (i + 1, part))
            ++count;

        return count;
    }

    bool StyleScanFits() const
    {
        if (styleText.length() > maxStyleTextLength)
            return false;

        int maxClassLevels = 0;

        for (auto& node : nodes)
            maxClassLevels = juce::jmax (maxClassLevels, node.classLevels);

        auto perStep = (juce::int64) styleText.length() * juce::jmax (1, maxClassLevels) * styleLookupsPerElement;
        auto scan = (juce::int64) styleText.length() * numStyleElements +
                    perStep * (maxClassLevels > 0 ? SvgDataCheck::maxParseSteps : 0);
        return scan <= maxStyleScan;
    }

    /** Pictures are decoded by the framework's unchecked decoders, and a link that is not data
        names a file anywhere. */
    bool PicturesAreSafe() const
    {
        for (auto& node : nodes)
        {
            auto& xml = *node.xml;

            if (! xml.hasTagName ("image"))
                continue;

            auto link = xml.getStringAttribute ("xlink:href");

            if (link.isEmpty())
                continue;

            if (! link.startsWith ("data:"))
                return false;

            auto comma = link.indexOfChar (',');
            auto format = link.substring (5, comma).trim();
            auto semicolon = format.indexOfChar (';');
            auto mime = format.substring (0, semicolon).trim();

            if (! format.substring (semicolon + 1).trim().equalsIgnoreCase ("base64") ||
                ! (mime.equalsIgnoreCase ("image/png") || mime.equalsIgnoreCase ("image/jpeg")))
                continue;

            juce::MemoryOutputStream picture;

            // The framework decodes the picture with its own decoders whatever its type says, and
            // its GIF decoder reads outside its buffers.
            if (juce::Base64::convertFromBase64 (picture, link.substring (comma + 1).removeCharacters ("\t\n\r ")) &&
                (! IsImageDataSafeToDecode (picture.getData(), picture.getDataSize()) ||
                 (picture.getDataSize() >= 3 && std::memcmp (picture.getData(), "GIF", 3) == 0)))
                return false;
        }

        return true;
    }

    /** Adds to work the elements that parsing the node visits and the references they look up;
        false on a reference cycle or when the work or the depth go beyond the bounds. */
    bool Cost (int node, bool parseClip, int depth, Work& work)
    {
        auto key = (size_t) node * 2 + (parseClip ? 1 : 0);

        if (states[key] == done)
            return work.Add (costs[key]);

        if (states[key] == underway || depth > maxReferenceDepth)
            return false;

        states[key] = underway;
        auto& n = nodes[(size_t) node];
        Work own{ 1, n.references };

        for (auto child : n.children)
            if (! Cost (child, true, depth + 1, own))
                return false;

        if (parseClip)
            for (auto target : n.clipTargets)
                for (auto child : nodes[(size_t) target].children)
                    if (! Cost (child, false, depth + 1, own))
                        return false;

        if (n.useTarget >= 0 && ! Cost (n.useTarget, false, depth + 1, own))
            return false;

        states[key] = done;
        costs[key] = own;
        return work.Add (own);
    }

    std::vector<Node> nodes;
    std::vector<State> states;
    std::vector<Work> costs;
    juce::String styleText;
    int numStyleElements = 0;
};
} // namespace

bool SvgDataCheck::IsSafeToParse (const juce::XmlElement& svg)
{
    return svg.hasTagNameIgnoringNamespace ("svg") && SvgWalker().Check (svg);
}

std::unique_ptr<juce::Drawable> SvgDataCheck::CreateDrawable (const juce::String& text)
{
    auto xml = XmlTextCheck::Parse (text);

    if (xml == nullptr || ! IsSafeToParse (*xml))
        return {};

    return juce::Drawable::createFromSVG (*xml);
}

std::unique_ptr<juce::Drawable> SvgDataCheck::CreateDrawable (const void* data, size_t size)
{
    if (data == nullptr || size == 0 || size > maxFileBytes)
        return {};

    return CreateDrawable (BoundedText::Decode (data, size));
}

std::unique_ptr<juce::Drawable> SvgDataCheck::CreateDrawable (const juce::File& file)
{
    juce::String text;

    if (! BoundedText::ReadFile (file, maxFileBytes, text))
        return {};

    return CreateDrawable (text);
}
