/*
 * Turns all present stars off before lighting the first ones, so none stays lit from an earlier
 * count.
 */
#include "ui/UIBase.h"

QUORK_REGISTER_COMPONENT(UIBase);

void UIBase::setStarImages(int stars) {
  engine::Image* images[] = {star1.get(), star2.get(), star3.get()};
  for (engine::Image* i : images)
    if (i) i->sprite = starOff;
  if (stars < 1 || stars > 3) return;
  for (int k = 0; k < stars; ++k)
    if (images[k]) images[k]->sprite = starOn;
}
