#include "session/shell_prompt.h"

#include <cstring>

const char shell_prompt_marker[] = ".:vor-prompt:.#";
const char shell_prompt_command_csh[] = "prompt .:vor-prompt:.#\r";
const char shell_prompt_command_bourne[] = "PS1=.:vor-''prompt:.#\r";
const char shell_prompt_command_cshell[] = "set prompt=.:vor-''prompt:.#\r";
const char shell_first_login_menu[] = "--- Type one of the keys in parentheses ---";

namespace {

constexpr int kMarkerLength = sizeof shell_prompt_marker - 1;

// For each length of a partial match, the length of the longest proper
// prefix of the marker that is also a suffix of it: where a match goes on
// after a mismatch, so that no occurrence is missed ("." starts the marker
// and also ends ".:vor-prompt:.").
template <int N>
struct Fallback {
    int next[N + 1];
    explicit Fallback(const char* text)
    {
        next[0] = next[1] = 0;
        int k = 0;
        for (int i = 1; i < N; i++) {
            while (k > 0 && text[i] != text[k])
                k = next[k];
            if (text[i] == text[k])
                k++;
            next[i + 1] = k;
        }
    }
};
const Fallback<kMarkerLength> fallback(shell_prompt_marker);
constexpr int kMenuLength = sizeof shell_first_login_menu - 1;
const Fallback<kMenuLength> menuFallback(shell_first_login_menu);

// The characters of text matched after c, when state were matched before.
int advance(const char* text, const int* next, int state, char c)
{
    while (state > 0 && text[state] != c)
        state = next[state];
    return text[state] == c ? state + 1 : state;
}

// The texts that come right before the marker in the echo of a
// prompt-setting command ("set prompt=" ends in "prompt=").
const char* const kEchoPrefixes[] = {"prompt ", "PS1=", "prompt="};

bool ends_with(const char* text, int length, const char* suffix)
{
    int n = int(std::strlen(suffix));
    return length >= n && std::memcmp(text + length - n, suffix, size_t(n)) == 0;
}

}  // namespace

void shell_prompt_reset(ShellPromptScanner* s)
{
    s->markerState = 0;
    s->historyLength = 0;
    s->menuState = 0;
}

bool shell_detect_first_login_menu(ShellPromptScanner* s, const char* data, int length)
{
    bool found = false;
    int state = s->menuState;
    for (int i = 0; i < length; i++) {
        state = advance(shell_first_login_menu, menuFallback.next, state, data[i]);
        if (state == kMenuLength) {
            found = true;
            state = 0;
        }
    }
    s->menuState = state;
    return found;
}

bool shell_detect_prompt(ShellPromptScanner* s, bool skipEcho, const char* data, int length)
{
    bool found = false;
    int state = s->markerState;
    for (int i = 0; i < length; i++) {
        state = advance(shell_prompt_marker, fallback.next, state, data[i]);
        if (state < kMarkerLength)
            continue;
        state = 0;
        if (found || !skipEcho) {
            found = true;
            continue;
        }
        // The output in front of this marker: the history, then the chunk
        // up to the marker's start (which may lie in the history).
        char before[sizeof s->history + 8];
        int n = 0;
        int markerStart = i + 1 - kMarkerLength;  // negative: in the history
        int fromHistory = s->historyLength + (markerStart < 0 ? markerStart : 0);
        for (int h = 0; h < fromHistory; h++)
            before[n++] = s->history[h];
        for (int j = markerStart - 8 > 0 ? markerStart - 8 : 0; j < markerStart; j++)
            before[n++] = data[j];
        bool echo = false;
        for (const char* prefix : kEchoPrefixes)
            if (ends_with(before, n, prefix))
                echo = true;
        if (!echo)
            found = true;
    }
    s->markerState = state;

    // Keep the last bytes of the output.
    const int keep = int(sizeof s->history);
    if (length >= keep) {
        std::memcpy(s->history, data + length - keep, size_t(keep));
        s->historyLength = keep;
    } else {
        int drop = s->historyLength + length - keep;
        if (drop > 0) {
            std::memmove(s->history, s->history + drop, size_t(s->historyLength - drop));
            s->historyLength -= drop;
        }
        std::memcpy(s->history + s->historyLength, data, size_t(length));
        s->historyLength += length;
    }
    return found;
}
