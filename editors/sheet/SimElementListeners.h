// A list of element listeners of the atoms page, built from the SSH
// library's listener nodes: each node calls one member of its object with an
// element number and answers an integer. The newest listener is asked first;
// the first non-zero answer ends a call.
#pragma once

#include "session/SSHSession.h"

using CSimElementCallback = CSSHCallbackOf<int(int)>;

class CSimElementListeners {
public:
    CSimElementListeners() = default;
    ~CSimElementListeners() { callback_list_clear(&m_pHead); }
    CSimElementListeners(const CSimElementListeners&) = delete;
    CSimElementListeners& operator=(const CSimElementListeners&) = delete;

    // Takes the node.
    void Add(CSimElementCallback* pNode) { callback_list_push(&m_pHead, pNode); }

    // Unlinks and deletes the node of this object and member; false when
    // there is none.
    template <class T>
    bool Remove(T* pObject, int (T::*pMethod)(int)) {
        for (CSSHCallback** pp = &m_pHead; *pp != nullptr; pp = &(*pp)->m_next) {
            CSimElementCallback* p = static_cast<CSimElementCallback*>(*pp);
            if (p->Equals(pObject, pMethod)) {
                *pp = p->m_next;
                delete p;
                return true;
            }
        }
        return false;
    }

    // Calls the listeners in list order until one answers non-zero; that
    // answer, or 0.
    int Notify(int nNumber) const {
        for (CSSHCallback* p = m_pHead; p != nullptr; p = p->m_next) {
            int n = static_cast<CSimElementCallback*>(p)->Invoke(nNumber);
            if (n != 0) return n;
        }
        return 0;
    }
    bool IsEmpty() const { return m_pHead == nullptr; }

private:
    CSSHCallback* m_pHead = nullptr;
};
