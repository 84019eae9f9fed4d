// vlSocialDelegate.cpp — the do-nothing answers.
#include "bridge/vlSocialDelegate.h"

// Gives each answer an empty default body, so a delegate can leave out the ones it does not need
// and a callback can call any of them without checking. A new answer needs a body here as well as
// its declaration.
void vlSocialDelegate::postFBComplited() {}
void vlSocialDelegate::postFBError() {}
void vlSocialDelegate::loginFBComplited() {}
void vlSocialDelegate::loginFBError() {}
void vlSocialDelegate::logoutFBComplited() {}
void vlSocialDelegate::postTWComplited() {}
void vlSocialDelegate::postTWError() {}
void vlSocialDelegate::loginTWComplited() {}
void vlSocialDelegate::loginTWError() {}
void vlSocialDelegate::logoutTWComplited() {}
void vlSocialDelegate::postVKComplited() {}
void vlSocialDelegate::postVKError() {}
void vlSocialDelegate::loginVKComplited() {}
void vlSocialDelegate::loginVKError() {}
void vlSocialDelegate::logoutVKComplited() {}
void vlSocialDelegate::showLoading() {}
void vlSocialDelegate::hideLoading() {}
