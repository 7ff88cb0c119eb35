// The shop's 3D preview: a model of the selected skin on a small stage far from the level,
// seen by a second camera that renders into a UI picture. Include "shop/shop.h".
#pragma once

#include "platform/core/core.h"

namespace sr {

class Image;
class RawImage;
class Camera;

class VardoShopPreviewSkin : public Component {
 public:
  Ref<GameObject> skinMesh;  // the model shown now
  Ref<RawImage> previewUITexture;
  Ref<Camera> previewCamera;  // empty: the first camera under the preview's parent
  float newScale = 0.6f;
  Ref<Image> skinIconPreview;
  TemplateRef badGuyCocoon{"Person_Bad_A"};
  int shownSkinId = 0;

  void SetNewSkin(int skinIndex);
  void HideSkinPreview();
  void Update() override;

 private:
  Camera* Cam();
};

}  // namespace sr
