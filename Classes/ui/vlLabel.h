// vlLabel.h — the text widget of the UI descriptions: a TrueType label with the UI node
// abilities (children, layout rules).
//
// Descriptions give the font size for a screen 768 points wide; the label scales it to the
// window's width. "$break" in the text is a line break (the first one only). Registered as
// "vlLabel". Depends on ui/vlUINode.h, eng/Label.h.
#pragma once

#include "eng/Label.h"
#include "ui/vlUINode.h"

class vlUINodeFactory;

/// A label built from a description.
class vlLabel : public vlUINode<eng::Label> {
public:
    using vlUINode<eng::Label>::init;
    /// Text, font, box, alignments, colour and position from the description, then the UI
    /// node initialisation (so children are built after the text exists). Always true.
    bool init(const eng::ValueDict& dict) override;

    /// Shows the text of its "textLocalKey" again from the table (after a change of language);
    /// a label without a key keeps its text.
    void relabel();
    /// The description's "textLocalKey" (empty when its text was given as it is).
    const std::string& getLocalKey() const { return localKey; }

    /// The font size for a description size `fontSize` at window width `winWidth`: twice
    /// fontSize × winWidth / 1536, truncated (unchanged on a 768-wide window).
    static float scaledFontSize(int fontSize, float winWidth);

protected:
    friend class vlUINodeFactory;
    vlLabel() = default;

private:
    std::string localKey;
};
