// Character and token tests shared by the line fitting and the paragraph
// formatter: which characters are CJK (lines join them without a space and
// fit them one by one), and which first token of a line marks a list item.
#pragma once

// U+2E80 and above, except the Hangul syllables.
bool isCJKCharacter(wchar_t c);

// Whether the first count characters of a line (its first token, at most 8)
// read as a list item's mark: "(1)", "(ii)", "1.", "1.2", "12)", "a)" and
// their full-width forms.
bool fitListItem(const wchar_t* token, unsigned short count);
