// The application's preferences as the editors reach them: the application
// object hands its instance over at start-up (tests hand their own).
#pragma once

class CPrefs;

void ZorSetAppPrefs(CPrefs* pPrefs);
// Null until handed over.
CPrefs* ZorGetAppPrefs();
