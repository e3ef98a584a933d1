#pragma once

#include "platform/rtf/RtfCharacterFormat.h"
#include "platform/rtf/RtfParagraphFormat.h"

// What one RTF group holds: where its text goes and the formatting in effect.
// A group starts as a copy of its parent's state and is dropped at its end.
struct RtfState
{
    enum class Destination
    {
        Body,             // shown text
        Skip,             // nothing in it is shown or acted on
        FontTable,        // font names
        ColorTable,       // colour entries
        Picture,          // picture data in hex or \bin
        FieldInstruction, // a field's code, read to tell hyperlinks
        Object,           // an embedded object: only its \result is shown
        Footnote,         // a note's text, shown after the document's
    };

    Destination destination = Destination::Body;
    RtfCharacterFormat character;
    RtfParagraphFormat paragraph;
    int unicodeSkip = 1;               // fallback characters after each \u
    int fieldGroup = -1;               // stack index of the enclosing \field group
    bool fieldIsHyperlink = false;     // set on the \field group itself
    bool ignorableDestination = false; // just after \*
    bool documentGroup = false;        // the outermost {\rtf ...} group
    bool unicodePair = false;          // in \upr: its groups are the ANSI form but for {\*\ud}
    bool nestedRow = false;            // in {\*\nesttableprops}: words for the inner table's row
};
