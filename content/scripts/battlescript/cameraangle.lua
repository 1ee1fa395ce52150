-- The battle camera: two angles behind the party, one picked at random per battle.
function CameraAngleInitialize()
	BL.ClearCameraAngle()
	BL.AddCameraAngle(0, 20)
	BL.AddCameraAngle(30, 25)
	BL.RandCameraAngle()
end

function RollBackCameraSetting()
	BL.SetCameraLocatioOffset(0, 0, 0)
	BL.SetCameraTargetOffset(0, 0, 0)
end
