// Maps the font names that forms and templates use to the fonts installed here, with a
// full-coverage Chinese face behind each so that no character of the text prints as a box.
#pragma once

namespace kelpo {

// Registers the substitutions once (QFont::insertSubstitutions); safe to call again. Each name
// maps to its face first and then to the Chinese fallback faces, which Qt uses for the
// characters the first face lacks.
void registerFontSubstitutions();

}  // namespace kelpo
