// Handle-to-wrapper maps behind FromHandle. A wrapper attached to a handle
// is permanent and found from any thread; FromHandle of a handle without one
// makes a temporary wrapper in the calling thread's map, deleted by
// DeleteTemp (at idle time) without touching the handle.
#pragma once

#include <functional>
#include <mutex>
#include <unordered_map>

#include "afxwin.h"

template <class T, class H>
class CAfxHandleMap {
public:
    // Makes the temporary wrapper of a handle: an object whose handle field
    // is set without registering it as permanent.
    using Factory = std::function<T*(H)>;
    // Clears the wrapper's handle field so that deleting it keeps the handle.
    using Release = std::function<void(T*)>;

    // cleanup frees the temporaries of this map (the class's DeleteTempMap);
    // the window layer calls it at idle time.
    CAfxHandleMap(Factory make, Release release, AFX_TEMPMAP_CLEANUP cleanup)
        : m_make(std::move(make)), m_release(std::move(release)) {
        AfxAddTempMapCleanup(cleanup);
    }

    // Makes p the permanent wrapper of h, stored in its handle field;
    // FALSE for a NULL handle.
    BOOL Attach(T* p, H& field, H h) {
        if (h == nullptr)
            return FALSE;
        field = h;
        SetPermanent(h, p);
        return TRUE;
    }
    // Unbinds p from its handle and returns the handle.
    H Detach(T* p, H& field) {
        H h = field;
        if (h != nullptr)
            RemovePermanent(h, p);
        field = nullptr;
        return h;
    }

    void SetPermanent(H h, T* p) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_permanent[h] = p;
    }
    // Forgets the permanent entry of h when it is p.
    void RemovePermanent(H h, T* p) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_permanent.find(h);
        if (it != m_permanent.end() && it->second == p)
            m_permanent.erase(it);
    }
    T* LookupPermanent(H h) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_permanent.find(h);
        return it == m_permanent.end() ? nullptr : it->second;
    }

    T* FromHandle(H h) {
        if (h == nullptr)
            return nullptr;
        if (T* p = LookupPermanent(h))
            return p;
        auto& temp = Temporaries();
        auto it = temp.find(h);
        if (it != temp.end())
            return it->second;
        T* p = m_make(h);
        temp[h] = p;
        return p;
    }

    void DeleteTemp() {
        auto& temp = Temporaries();
        // Moved out first: a wrapper's destructor must not find itself.
        std::unordered_map<H, T*> doomed;
        doomed.swap(temp);
        for (auto& entry : doomed) {
            m_release(entry.second);
            delete entry.second;
        }
    }

private:
    // One map per thread; what is left at thread exit is freed then.
    struct TempMap : std::unordered_map<H, T*> {
        Release release;
        ~TempMap() {
            for (auto& entry : *this) {
                release(entry.second);
                delete entry.second;
            }
        }
    };
    TempMap& Temporaries() {
        thread_local TempMap temp;
        temp.release = m_release;
        return temp;
    }

    Factory m_make;
    Release m_release;
    std::mutex m_mutex;
    std::unordered_map<H, T*> m_permanent;
};
