// Window-less rules of the Keyboard page: the working copy of an
// accelerator table (who owns a key, adding and dropping entries) and the
// state of the key-assignment edit as key and mouse messages reach it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One accelerator entry as the platform stores it.
struct KivPAccelKey {
    std::uint8_t fVirt = 0;
    std::uint16_t key = 0;
    std::uint16_t cmd = 0;
};

enum : std::uint8_t {
    KIVP_FVIRTKEY = 0x01,
    KIVP_FSHIFT = 0x04,
    KIVP_FCONTROL = 0x08,
    KIVP_FALT = 0x10,
    // The bits that make two entries the same key.
    KIVP_ACCEL_KEY_MASK = KIVP_FVIRTKEY | KIVP_FSHIFT | KIVP_FCONTROL | KIVP_FALT,
};

// The index of the entry with the same key and modifier bits, -1.
int KivPFindAccelKey(const std::vector<KivPAccelKey>& table, std::uint8_t fVirt, std::uint16_t key);
// The indexes of the entries bound to a command, in table order.
std::vector<int> KivPAccelKeysOf(const std::vector<KivPAccelKey>& table, std::uint16_t cmd);
// The table without entry i (unchanged when i is out of range).
std::vector<KivPAccelKey> KivPAccelWithout(const std::vector<KivPAccelKey>& table, int i);

// The key-assignment edit. Keys are read in the edit's message
// pre-translation; the result says whether the message goes on.
class KivPKeyAssignState {
public:
    enum Msg { KeyDown, KeyUp, MouseDown };
    enum Result { Pass, Swallow };
    // Virtual keys the edit treats specially.
    enum : unsigned { VkTab = 0x09, VkShift = 0x10, VkControl = 0x11, VkMenu = 0x12, VkEscape = 0x1B };

    // A key message (bRepeat: an auto-repeated key down).
    Result OnKey(Msg msg, unsigned vk, bool bRepeat);
    // A mouse press: the edit took the focus by a click (after the focus).
    Result OnMouseDown() {
        m_bClicked = true;
        return Swallow;
    }
    void OnSetFocus() { m_bClicked = false; }
    void Reset() {
        m_accel = KivPAccelKey();
        m_bComplete = false;
    }

    bool IsComplete() const { return m_bComplete; }
    const KivPAccelKey& Accel() const { return m_accel; }
    bool Clicked() const { return m_bClicked; }

private:
    KivPAccelKey m_accel;
    bool m_bComplete = false;
    bool m_bClicked = false;
};
