// What NPN_GetJavaEnv hands to plug-ins that ask for Java: an environment
// whose function table has the published layout and does nothing.
#ifndef GRELT_JAVA_ENV_H
#define GRELT_JAVA_ENV_H

namespace grelt {
void* DummyJavaEnv();
}

#endif
