#include "KivPKeyRules.h"

int KivPFindAccelKey(const std::vector<KivPAccelKey>& table, std::uint8_t fVirt, std::uint16_t key) {
    for (std::size_t i = 0; i < table.size(); i++)
        if (table[i].key == key && (table[i].fVirt & KIVP_ACCEL_KEY_MASK) == (fVirt & KIVP_ACCEL_KEY_MASK))
            return static_cast<int>(i);
    return -1;
}

std::vector<int> KivPAccelKeysOf(const std::vector<KivPAccelKey>& table, std::uint16_t cmd) {
    std::vector<int> keys;
    for (std::size_t i = 0; i < table.size(); i++)
        if (table[i].cmd == cmd) keys.push_back(static_cast<int>(i));
    return keys;
}

std::vector<KivPAccelKey> KivPAccelWithout(const std::vector<KivPAccelKey>& table, int i) {
    std::vector<KivPAccelKey> rest = table;
    if (i >= 0 && static_cast<std::size_t>(i) < rest.size()) rest.erase(rest.begin() + i);
    return rest;
}

KivPKeyAssignState::Result KivPKeyAssignState::OnKey(Msg msg, unsigned vk, bool bRepeat) {
    if (msg == MouseDown) return OnMouseDown();
    // A new press after a finished combination starts over.
    if (msg == KeyDown && m_bComplete && !bRepeat) Reset();

    if (!m_bComplete) {
        std::uint8_t bit = 0;
        if (vk == VkShift) bit = KIVP_FSHIFT;
        else if (vk == VkControl) bit = KIVP_FCONTROL;
        else if (vk == VkMenu) bit = KIVP_FALT;
        if (bit != 0) {
            if (msg == KeyDown) m_accel.fVirt = static_cast<std::uint8_t>(m_accel.fVirt | bit);
            else m_accel.fVirt = static_cast<std::uint8_t>(m_accel.fVirt & ~bit);
            return Swallow;
        }
        // The first key after the focus came from the keyboard is the end
        // of the key that moved it here (Tab's release): ignored.
        if (!m_bClicked) {
            m_bClicked = true;
            return Swallow;
        }
        if (msg == KeyDown) {
            m_accel.fVirt = static_cast<std::uint8_t>(m_accel.fVirt | KIVP_FVIRTKEY);
            m_accel.key = static_cast<std::uint16_t>(vk);
            m_bComplete = true;
        }
    }
    if (m_bComplete && (m_accel.fVirt & (KIVP_FSHIFT | KIVP_FCONTROL | KIVP_FALT)) == 0) {
        if (m_accel.key == VkTab) {
            // Tab alone is not a shortcut: the focus moves on.
            Reset();
            return Pass;
        }
        if (m_accel.key == VkEscape) {
            Reset();
            return Swallow;
        }
    }
    return Swallow;
}
